<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>UHelvane</name>
    <message>
        <location filename="../../app/uhelvane.cpp" line="55"/>
        <source>Helvane</source>
        <translation>赫尔瓦内</translation>
    </message>
</context>
</TS>
