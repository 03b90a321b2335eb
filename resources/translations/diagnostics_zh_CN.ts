<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>UDnsLookup</name>
    <message>
        <location filename="../../diagnostics/udnslookup.cpp" line="20"/>
        <source>Invalid name server address</source>
        <translation>域名服务器地址无效</translation>
    </message>
</context>
<context>
    <name>UDownload</name>
    <message>
        <location filename="../../diagnostics/udownload.cpp" line="28"/>
        <source>Download faild</source>
        <translation>下载失败</translation>
    </message>
    <message>
        <location filename="../../diagnostics/udownload.cpp" line="30"/>
        <source>File not exist</source>
        <translation>文件不存在</translation>
    </message>
    <message>
        <location filename="../../diagnostics/udownload.cpp" line="32"/>
        <source>File already exist</source>
        <translation>文件已存在</translation>
    </message>
    <message>
        <location filename="../../diagnostics/udownload.cpp" line="34"/>
        <source>Save file error</source>
        <translation>保存文件出错</translation>
    </message>
    <message>
        <location filename="../../diagnostics/udownload.cpp" line="36"/>
        <source>Execute faild</source>
        <translation>运行失败</translation>
    </message>
</context>
<context>
    <name>UMGConnectiontSource</name>
    <message>
        <location filename="../../diagnostics/umgconnectiontsource.cpp" line="46"/>
        <source>get mg connection source error, please check detect url %1</source>
        <translation>获取MG连接源失败，请检查检测地址 %1</translation>
    </message>
</context>
</TS>
