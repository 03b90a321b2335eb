<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>UMGConnectiontSource</name>
    <message>
        <location filename="../../diagnostics/umgconnectiontsource.cpp" line="47"/>
        <source>get mg connection source error, please check detect url %1</source>
        <translation>获取MG连接源失败，请检查检测地址 %1</translation>
    </message>
</context>
</TS>
