<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>UMessageItem</name>
    <message>
        <location filename="../../repair/umessageitem.cpp" line="60"/>
        <source>Helvane System</source>
        <translation>赫尔瓦内系统</translation>
    </message>
    <message>
        <location filename="../../repair/umessageitem.cpp" line="61"/>
        <source>Customer Service</source>
        <translation>客服</translation>
    </message>
    <message>
        <location filename="../../repair/umessageitem.cpp" line="62"/>
        <source>You</source>
        <translation>您</translation>
    </message>
    <message>
        <location filename="../../repair/umessageitem.cpp" line="63"/>
        <source>Testing Tool</source>
        <translation>检测工具</translation>
    </message>
    <message>
        <location filename="../../repair/umessageitem.cpp" line="181"/>
        <source>add</source>
        <translation>添加</translation>
    </message>
    <message>
        <location filename="../../repair/umessageitem.cpp" line="182"/>
        <source>edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <location filename="../../repair/umessageitem.cpp" line="183"/>
        <source>append</source>
        <translation>追加</translation>
    </message>
</context>
<context>
    <name>URepairController</name>
    <message>
        <location filename="../../repair/urepaircontroller.cpp" line="278"/>
        <source>Selection Image</source>
        <translation>选择图片</translation>
    </message>
    <message>
        <source>Image Files (*.png *.jpg *.bmp)</source>
        <translation>图片文件 (*.png *.jpg *.bmp)</translation>
    </message>
    <message>
        <source>png file (*.png)</source>
        <translation>PNG 文件 (*.png)</translation>
    </message>
    <message>
        <location filename="../../repair/urepaircontroller.cpp" line="316"/>
        <source>Remote is screenshot failed</source>
        <translation>远程截图失败</translation>
    </message>
    <message>
        <location filename="../../repair/urepaircontroller.cpp" line="317"/>
        <source>Remote is screenshot success</source>
        <translation>远程截图成功</translation>
    </message>
    <message>
        <location filename="../../repair/urepaircontroller.cpp" line="352"/>
        <source>Save as...</source>
        <translation>另存为...</translation>
    </message>
</context>
<context>
    <name>URepairInfoItem</name>
    <message>
        <location filename="../../repair/urequiretype.cpp" line="32"/>
        <location filename="../../repair/urequiretype.cpp" line="38"/>
        <location filename="../../repair/urequiretype.cpp" line="50"/>
        <location filename="../../repair/urequiretype.cpp" line="56"/>
        <location filename="../../repair/urequiretype.cpp" line="67"/>
        <location filename="../../repair/urequiretype.cpp" line="72"/>
        <source>Detect</source>
        <translation>检测</translation>
    </message>
    <message>
        <location filename="../../repair/urequiretype.cpp" line="33"/>
        <location filename="../../repair/urequiretype.cpp" line="39"/>
        <location filename="../../repair/urequiretype.cpp" line="52"/>
        <location filename="../../repair/urequiretype.cpp" line="58"/>
        <location filename="../../repair/urequiretype.cpp" line="68"/>
        <location filename="../../repair/urequiretype.cpp" line="69"/>
        <location filename="../../repair/urequiretype.cpp" line="73"/>
        <location filename="../../repair/urequiretype.cpp" line="74"/>
        <source>connection</source>
        <translation>连接</translation>
    </message>
    <message>
        <location filename="../../repair/urequiretype.cpp" line="34"/>
        <source>rate</source>
        <translation>速率</translation>
    </message>
    <message>
        <location filename="../../repair/urequiretype.cpp" line="40"/>
        <source>path</source>
        <translation>路径</translation>
    </message>
    <message>
        <location filename="../../repair/urequiretype.cpp" line="44"/>
        <source>Query</source>
        <translation>查询</translation>
    </message>
    <message>
        <location filename="../../repair/urequiretype.cpp" line="45"/>
        <source>network</source>
        <translation>网络</translation>
    </message>
    <message>
        <location filename="../../repair/urequiretype.cpp" line="46"/>
        <source>information</source>
        <translation>信息</translation>
    </message>
    <message>
        <location filename="../../repair/urequiretype.cpp" line="51"/>
        <source>web page</source>
        <translation>网页</translation>
    </message>
    <message>
        <location filename="../../repair/urequiretype.cpp" line="57"/>
        <source>game server</source>
        <translation>游戏服务器</translation>
    </message>
    <message>
        <location filename="../../repair/urequiretype.cpp" line="62"/>
        <source>Request network test speed</source>
        <translation>请求测试网速</translation>
    </message>
</context>
<context>
    <name>URepairItem</name>
    <message>
        <location filename="../../repair/urequirerunner.cpp" line="35"/>
        <source>The tool wrote nothing on its standard output</source>
        <translation>检测工具未在标准输出上写出任何内容</translation>
    </message>
    <message>
        <location filename="../../repair/urequirerunner.cpp" line="37"/>
        <source>The tool ended abnormally</source>
        <translation>检测工具异常结束</translation>
    </message>
    <message>
        <location filename="../../repair/urequirerunner.cpp" line="38"/>
        <source>The tool exited with status %1</source>
        <translation>检测工具已退出，退出状态为 %1</translation>
    </message>
    <message>
        <location filename="../../repair/urequirerunner.cpp" line="131"/>
        <source>This client cannot run requirements of type %1</source>
        <translation>此客户端无法执行类型为 %1 的检测要求</translation>
    </message>
    <message>
        <location filename="../../repair/urequirerunner.cpp" line="21"/>
        <source>The detection was not run: its parameters are not valid</source>
        <translation>检测未执行：参数无效</translation>
    </message>
    <message>
        <location filename="../../repair/urequirerunner.cpp" line="22"/>
        <source>The detection was not run: the tool could not be started</source>
        <translation>检测未执行：无法启动检测工具</translation>
    </message>
    <message>
        <location filename="../../repair/urequirerunner.cpp" line="71"/>
        <source> detect speed is finished</source>
        <translation> 测速已完成</translation>
    </message>
    <message>
        <location filename="../../repair/urequirerunner.cpp" line="72"/>
        <source> detect speed failed, please check detect url : %1 </source>
        <translation> 测速失败，请检查测速地址：%1 </translation>
    </message>
    <message>
        <location filename="../../repair/urequirerunner.cpp" line="81"/>
        <source>Downloading remote is finished</source>
        <translation>远程协助程序下载完成</translation>
    </message>
    <message>
        <location filename="../../repair/urequirerunner.cpp" line="89"/>
        <source>Detection %1 website connection</source>
        <translation>检测 %1 网站连接</translation>
    </message>
    <message>
        <location filename="../../repair/urequirerunner.cpp" line="91"/>
        <source>%1 detect connection source</source>
        <translation>%1 检测连接来源</translation>
    </message>
    <message>
        <location filename="../../repair/urepairitem.cpp" line="134"/>
        <source> mins ago</source>
        <translation> 分钟前</translation>
    </message>
    <message>
        <location filename="../../repair/urepairitem.cpp" line="135"/>
        <source>Just a moment</source>
        <translation>刚刚</translation>
    </message>
</context>
<context>
    <name>URepairStatusInfo</name>
    <message>
        <location filename="../../repair/urepairstatusinfo.cpp" line="6"/>
        <source>Pending</source>
        <translation>待处理</translation>
    </message>
    <message>
        <location filename="../../repair/urepairstatusinfo.cpp" line="7"/>
        <source>Processing</source>
        <translation>处理中</translation>
    </message>
    <message>
        <location filename="../../repair/urepairstatusinfo.cpp" line="8"/>
        <source>Network Adjustment</source>
        <translation>网络调整</translation>
    </message>
    <message>
        <location filename="../../repair/urepairstatusinfo.cpp" line="9"/>
        <source>Engineer Processing</source>
        <translation>工程师处理中</translation>
    </message>
    <message>
        <location filename="../../repair/urepairstatusinfo.cpp" line="10"/>
        <source>Wating for more information</source>
        <translation>等待更多信息</translation>
    </message>
    <message>
        <location filename="../../repair/urepairstatusinfo.cpp" line="11"/>
        <source>Cancelled</source>
        <translation>已取消</translation>
    </message>
    <message>
        <location filename="../../repair/urepairstatusinfo.cpp" line="17"/>
        <source>Resolved</source>
        <translation>已解决</translation>
    </message>
    <message>
        <location filename="../../repair/urepairstatusinfo.cpp" line="21"/>
        <source>Timeout</source>
        <translation>超时</translation>
    </message>
    <message>
        <location filename="../../repair/urepairstatusinfo.cpp" line="22"/>
        <source>Invalid</source>
        <translation>无效</translation>
    </message>
    <message>
        <location filename="../../repair/urepairstatusinfo.cpp" line="23"/>
        <source>Maintain</source>
        <translation>维护</translation>
    </message>
    <message>
        <location filename="../../repair/urepairstatusinfo.cpp" line="31"/>
        <source>Game Black Screen</source>
        <translation>游戏黑屏</translation>
    </message>
    <message>
        <location filename="../../repair/urepairstatusinfo.cpp" line="32"/>
        <source>Unable Open Page</source>
        <translation>无法打开页面</translation>
    </message>
    <message>
        <location filename="../../repair/urepairstatusinfo.cpp" line="33"/>
        <source>Unable Play Game</source>
        <translation>无法进行游戏</translation>
    </message>
    <message>
        <location filename="../../repair/urepairstatusinfo.cpp" line="34"/>
        <location filename="../../repair/urepairstatusinfo.cpp" line="56"/>
        <source>Other</source>
        <translation>其他</translation>
    </message>
    <message>
        <location filename="../../repair/urepairstatusinfo.cpp" line="42"/>
        <source>Unassigned</source>
        <translation>未分配</translation>
    </message>
    <message>
        <location filename="../../repair/urepairstatusinfo.cpp" line="43"/>
        <source>Ember Saga</source>
        <translation>余烬传说</translation>
    </message>
    <message>
        <location filename="../../repair/urepairstatusinfo.cpp" line="46"/>
        <source>Starward Legends</source>
        <translation>星途传奇</translation>
    </message>
    <message>
        <location filename="../../repair/urepairstatusinfo.cpp" line="47"/>
        <source>Iron Tides</source>
        <translation>铁潮</translation>
    </message>
    <message>
        <location filename="../../repair/urepairstatusinfo.cpp" line="48"/>
        <source>Moonlit Realm</source>
        <translation>月影之境</translation>
    </message>
    <message>
        <location filename="../../repair/urepairstatusinfo.cpp" line="49"/>
        <source>Sky Harbor</source>
        <translation>天空港</translation>
    </message>
    <message>
        <location filename="../../repair/urepairstatusinfo.cpp" line="50"/>
        <source>Frost Citadel</source>
        <translation>霜之堡垒</translation>
    </message>
    <message>
        <location filename="../../repair/urepairstatusinfo.cpp" line="51"/>
        <source>Jade Caravan</source>
        <translation>翡翠商队</translation>
    </message>
    <message>
        <location filename="../../repair/urepairstatusinfo.cpp" line="52"/>
        <source>Storm Racers</source>
        <translation>风暴车手</translation>
    </message>
    <message>
        <location filename="../../repair/urepairstatusinfo.cpp" line="53"/>
        <source>Crystal Depths</source>
        <translation>水晶深渊</translation>
    </message>
    <message>
        <location filename="../../repair/urepairstatusinfo.cpp" line="54"/>
        <source>Lantern Town</source>
        <translation>灯笼镇</translation>
    </message>
    <message>
        <location filename="../../repair/urepairstatusinfo.cpp" line="55"/>
        <source>Thunder Peaks</source>
        <translation>雷霆峰</translation>
    </message>
</context>
</TS>
