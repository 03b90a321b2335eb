<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>UErrorMessage</name>
    <message>
        <location filename="../../service/uerrormessage.cpp" line="7"/>
        <source>Connection Refused</source>
        <translation>连接错误</translation>
    </message>
    <message>
        <location filename="../../service/uerrormessage.cpp" line="9"/>
        <source>Unable to connect to server.</source>
        <translation>无法连接到服务器</translation>
    </message>
    <message>
        <location filename="../../service/uerrormessage.cpp" line="11"/>
        <source>Connection timeout, please try again later</source>
        <translation>连接逾时</translation>
    </message>
    <message>
        <location filename="../../service/uerrormessage.cpp" line="14"/>
        <source>Content not found, please recheck</source>
        <translation>找不到资料</translation>
    </message>
    <message>
        <location filename="../../service/uerrormessage.cpp" line="16"/>
        <source>Invalid parameter, please recheck</source>
        <translation>资料错误，请再次确认</translation>
    </message>
    <message>
        <location filename="../../service/uerrormessage.cpp" line="18"/>
        <source>Troubleshooting system on repair, please wait</source>
        <translation>系统维护中，请稍候再试</translation>
    </message>
    <message>
        <location filename="../../service/uerrormessage.cpp" line="20"/>
        <source>The frequency of send that is over limit, please try again later</source>
        <translation>传送报修单资料次数已超过规定上限,请稍候再尝试</translation>
    </message>
    <message>
        <location filename="../../service/uerrormessage.cpp" line="22"/>
        <source>You already add a troubleshooting within an hour and it&apos;s not finished yet, please add again later</source>
        <translation>您已经在一小时内新增过报修单且他尚未被解决,请稍候再尝试新增</translation>
    </message>
    <message>
        <location filename="../../service/uerrormessage.cpp" line="25"/>
        <source>Upload file is not image format</source>
        <translation>您上传的档案非图片格式</translation>
    </message>
    <message>
        <location filename="../../service/uerrormessage.cpp" line="27"/>
        <source>Upload image fail,  please try again later</source>
        <translation>上传图片失败,请稍候再试</translation>
    </message>
    <message>
        <location filename="../../service/uerrormessage.cpp" line="29"/>
        <source>Operation failed, please try again later</source>
        <translation>操作失败，请稍候再试</translation>
    </message>
</context>
</TS>
