<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>UErrorMessage</name>
    <message>
        <location filename="../../service/uerrormessage.cpp" line="15"/>
        <source>Connection Refused</source>
        <translation>连接错误</translation>
    </message>
    <message>
        <location filename="../../service/uerrormessage.cpp" line="16"/>
        <source>Unable to connect to server.</source>
        <translation>无法连接到服务器</translation>
    </message>
    <message>
        <location filename="../../service/uerrormessage.cpp" line="17"/>
        <source>Connection timeout, please try again later</source>
        <translation>连接逾时</translation>
    </message>
    <message>
        <location filename="../../service/uerrormessage.cpp" line="18"/>
        <location filename="../../service/uerrormessage.cpp" line="19"/>
        <source>Content not found, please recheck</source>
        <translation>找不到资料</translation>
    </message>
    <message>
        <location filename="../../service/uerrormessage.cpp" line="20"/>
        <source>Invalid parameter, please recheck</source>
        <translation>资料错误，请再次确认</translation>
    </message>
    <message>
        <location filename="../../service/uerrormessage.cpp" line="22"/>
        <source>Troubleshooting system on repair, please wait</source>
        <translation>系统维护中，请稍候再试</translation>
    </message>
    <message>
        <location filename="../../service/uerrormessage.cpp" line="24"/>
        <source>The frequency of send that is over limit, please try again later</source>
        <translation>传送报修单资料次数已超过规定上限,请稍候再尝试</translation>
    </message>
    <message>
        <location filename="../../service/uerrormessage.cpp" line="26"/>
        <source>You already add a troubleshooting within an hour and it&apos;s not finished yet, please add again later</source>
        <translation>您已经在一小时内新增过报修单且他尚未被解决,请稍候再尝试新增</translation>
    </message>
    <message>
        <location filename="../../service/uerrormessage.cpp" line="28"/>
        <source>Upload file is not image format</source>
        <translation>您上传的档案非图片格式</translation>
    </message>
    <message>
        <location filename="../../service/uerrormessage.cpp" line="29"/>
        <source>Upload image fail,  please try again later</source>
        <translation>上传图片失败,请稍候再试</translation>
    </message>
    <message>
        <location filename="../../service/uerrormessage.cpp" line="34"/>
        <source>Image size exceed %1MB limit</source>
        <translation>图片大小超过 %1MB 限制</translation>
    </message>
    <message>
        <location filename="../../service/uerrormessage.cpp" line="37"/>
        <source>The ticket could not be saved: the disk is full or the data folder cannot be written. Free some disk space.</source>
        <translation>报修单无法保存在本机：磁盘已满或数据文件夹无法写入。请释放磁盘空间。</translation>
    </message>
    <message>
        <location filename="../../service/uerrormessage.cpp" line="35"/>
        <source>The picture could not be saved as %1</source>
        <translation>无法将图片保存为 %1</translation>
    </message>
    <message>
        <location filename="../../service/uerrormessage.cpp" line="41"/>
        <source>Operation failed, please try again later</source>
        <translation>操作失败，请稍候再试</translation>
    </message>
</context>
</TS>
