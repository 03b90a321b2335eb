<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>UButton</name>
    <message>
        <source>Button</source>
        <translation>按钮</translation>
    </message>
</context>
<context>
    <name>UCpuChart</name>
    <message>
        <source>CPU</source>
        <translation>CPU</translation>
    </message>
    <message>
        <source>?? %</source>
        <translation>?? %</translation>
    </message>
</context>
<context>
    <name>UDiagnosisPage</name>
    <message>
        <source>Fill In Repair Order</source>
        <translation>填写报修单</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>内存</translation>
    </message>
    <message>
        <source>Byte</source>
        <translation>B</translation>
    </message>
    <message>
        <source>HDD</source>
        <translation>硬盘</translation>
    </message>
</context>
<context>
    <name>UDonutChart</name>
    <message>
        <source>Unknown Chart</source>
        <translation>未知图表</translation>
    </message>
</context>
<context>
    <name>ULegendItem</name>
    <message>
        <source>Unknown Item</source>
        <translation>未知项</translation>
    </message>
</context>
<context>
    <name>UMainPage</name>
    <message>
        <source>Zarvo Diagnosis Tool</source>
        <translation>Zarvo 诊断工具</translation>
    </message>
    <message>
        <source>Start Diagnosis</source>
        <translation>开始诊断</translation>
    </message>
    <message>
        <source>Repair Inquiry</source>
        <translation>报修查询</translation>
    </message>
</context>
<context>
    <name>UMaintenancePage</name>
    <message>
        <source>Under Maintenance</source>
        <translation>维护中</translation>
    </message>
    <message>
        <source>Maintenance time</source>
        <translation>维护时间</translation>
    </message>
</context>
<context>
    <name>UMessageBox</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>USpeedDiagnosticTask</name>
    <message>
        <source>Unknow task</source>
        <translation>未知任务</translation>
    </message>
    <message>
        <source>?? bps</source>
        <translation>?? bps</translation>
    </message>
    <message>
        <source>bps</source>
        <translation>bps</translation>
    </message>
</context>
<context>
    <name>UTcpConnectionChart</name>
    <message>
        <source>TCP Connection</source>
        <translation>TCP 连接</translation>
    </message>
</context>
<context>
    <name>UTextMarquee</name>
    <message>
        <source>Unknown CPU</source>
        <translation>未知处理器</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Do you want to use last diagnostic?</source>
        <translation>是否使用上次的诊断结果？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Skipped diagnostic step, please send repair order.</source>
        <translation>已跳过诊断步骤，请提交报修单。</translation>
    </message>
    <message>
        <source>Diagnosis has been restarted.</source>
        <translation>诊断已重新开始。</translation>
    </message>
    <message>
        <source>BACK</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>CANCEL</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Helvane version is too old, please download the latest version.</source>
        <translation>赫尔瓦内版本过旧，请下载最新版本。</translation>
    </message>
    <message>
        <source>You have unresolved repair orders, do you want to close Helvane?</source>
        <translation>您还有未解决的报修单，确定要关闭赫尔瓦内吗？</translation>
    </message>
</context>
</TS>
