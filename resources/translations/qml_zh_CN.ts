<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>main</name>
    <message>
        <location filename="../../qml/main.qml" line="11"/>
        <source>Helvane</source>
        <translation>赫尔瓦内</translation>
    </message>
</context>
</TS>
