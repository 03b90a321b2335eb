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
    <name>UGameItemsMaintenanceListview</name>
    <message>
        <source>maintenance</source>
        <translation>维护中</translation>
    </message>
    <message>
        <source>estimated time</source>
        <translation>预计时间</translation>
    </message>
</context>
<context>
    <name>UGameItemsSelector</name>
    <message>
        <source>Ember Saga</source>
        <translation>余烬传说</translation>
    </message>
    <message>
        <source>Starward Legends</source>
        <translation>星途传奇</translation>
    </message>
    <message>
        <source>Iron Tides</source>
        <translation>铁潮</translation>
    </message>
    <message>
        <source>Moonlit Realm</source>
        <translation>月影之境</translation>
    </message>
    <message>
        <source>Sky Harbor</source>
        <translation>天空港</translation>
    </message>
    <message>
        <source>Frost Citadel</source>
        <translation>霜之堡垒</translation>
    </message>
    <message>
        <source>Crystal Depths</source>
        <translation>水晶深渊</translation>
    </message>
    <message>
        <source>Lantern Town</source>
        <translation>灯笼镇</translation>
    </message>
    <message>
        <source>Thunder Peaks</source>
        <translation>雷霆峰</translation>
    </message>
    <message>
        <source>Coral Crown</source>
        <translation>珊瑚王冠</translation>
    </message>
    <message>
        <source>Ashfall Blades</source>
        <translation>落灰之刃</translation>
    </message>
    <message>
        <source>Willow Tales</source>
        <translation>柳岸物语</translation>
    </message>
    <message>
        <source>Rune Wardens</source>
        <translation>符文守望</translation>
    </message>
    <message>
        <source>Amber Fields</source>
        <translation>琥珀原野</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>* Please select a game category.</source>
        <translation>* 请选择游戏类别。</translation>
    </message>
    <message>
        <source>%1 in maintenance.</source>
        <translation>%1 维护中。</translation>
    </message>
    <message>
        <source>There are %1 items in maintenance.</source>
        <translation>共有 %1 个项目正在维护。</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>详情</translation>
    </message>
    <message>
        <source>Maintenance</source>
        <translation>维护</translation>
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
    <name>URepairEditor</name>
    <message>
        <source>* Required field.</source>
        <translation>* 必填项。</translation>
    </message>
    <message>
        <source>Verifing url...</source>
        <translation>正在验证网址...</translation>
    </message>
    <message>
        <source>* Invalid url.</source>
        <translation>* 网址无效。</translation>
    </message>
    <message>
        <source>* Account format error.</source>
        <translation>* 账号格式错误。</translation>
    </message>
    <message>
        <source>Url</source>
        <translation>网址</translation>
    </message>
    <message>
        <source>http://</source>
        <translation>http://</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>账号</translation>
    </message>
    <message>
        <source>account</source>
        <translation>账号</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>电子邮箱</translation>
    </message>
    <message>
        <source>e-mail</source>
        <translation>电子邮箱</translation>
    </message>
    <message>
        <source>* E-mail format error.</source>
        <translation>* 邮箱格式错误。</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>问题类别</translation>
    </message>
    <message>
        <source>* Please select a problem category.</source>
        <translation>* 请选择问题类别。</translation>
    </message>
    <message>
        <source>GameBlackScreen</source>
        <translation>游戏黑屏</translation>
    </message>
    <message>
        <source>UnableOpenPage</source>
        <translation>无法打开页面</translation>
    </message>
    <message>
        <source>UnablePlayGame</source>
        <translation>无法进行游戏</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>Game Type</source>
        <translation>游戏类型</translation>
    </message>
    <message>
        <source>Narrative</source>
        <translation>问题描述</translation>
    </message>
    <message>
        <source>SEND</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>Wait for diagnosis finished.</source>
        <translation>请等待诊断完成。</translation>
    </message>
    <message>
        <source>Repair is sending now...</source>
        <translation>正在提交报修单...</translation>
    </message>
    <message>
        <source>You can&apos;t send repair order again for an hour.</source>
        <translation>一小时内不能再次提交报修单。</translation>
    </message>
    <message>
        <source>Portal site under maintenance:</source>
        <translation>门户网站维护中：</translation>
    </message>
</context>
<context>
    <name>URepairInfo</name>
    <message>
        <source>Creation time</source>
        <translation>创建时间</translation>
    </message>
    <message>
        <source>Do not close the program, or the customer service can not detect the connect</source>
        <translation>请勿关闭程序，否则客服无法检测连接</translation>
    </message>
    <message>
        <source>Repair No</source>
        <translation>报修单号</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Troubleshooting Closed</source>
        <translation>报修已关闭</translation>
    </message>
    <message>
        <source>Add Message</source>
        <translation>添加留言</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>Upload image</source>
        <translation>上传图片</translation>
    </message>
</context>
<context>
    <name>URepairInfoItem</name>
    <message>
        <source>Edited by GM</source>
        <translation>客服已修改</translation>
    </message>
    <message>
        <source>Requested operation by GM:</source>
        <translation>客服请求操作：</translation>
    </message>
    <message>
        <source>Set detection by GM:</source>
        <translation>客服设置检测：</translation>
    </message>
    <message>
        <source>by</source>
        <translation>由</translation>
    </message>
    <message>
        <source>changed</source>
        <translation>改为</translation>
    </message>
    <message>
        <source>Please click</source>
        <translation>请点击</translation>
    </message>
    <message>
        <source> for DNS optimization</source>
        <translation> 进行DNS优化</translation>
    </message>
    <message>
        <source>DNS has been optimized</source>
        <translation>DNS已优化</translation>
    </message>
    <message>
        <source>The DNS optimization faild</source>
        <translation>DNS优化失败</translation>
    </message>
    <message>
        <source>Optimizing</source>
        <translation>正在优化</translation>
    </message>
    <message>
        <source>GM has received test results</source>
        <translation>客服已收到检测结果</translation>
    </message>
    <message>
        <source>The test results could not be sent</source>
        <translation>检测结果未能发送</translation>
    </message>
    <message>
        <source>Detecting</source>
        <translation>正在检测</translation>
    </message>
    <message>
        <source>Optimize DNS</source>
        <translation>优化DNS</translation>
    </message>
</context>
<context>
    <name>URepairList</name>
    <message>
        <source>Inquirying</source>
        <translation>正在查询</translation>
    </message>
    <message>
        <source>Number does not exist or has expired</source>
        <translation>单号不存在或已过期</translation>
    </message>
    <message>
        <source>There is no record of your repair</source>
        <translation>暂无您的报修记录</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>单号</translation>
    </message>
    <message>
        <source>State</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Creation date</source>
        <translation>创建日期</translation>
    </message>
    <message>
        <source>Latest update</source>
        <translation>最近更新</translation>
    </message>
    <message>
        <source>Overdue</source>
        <translation>已过期</translation>
    </message>
    <message>
        <source>This list shows the last five repair record</source>
        <translation>列表显示最近五条报修记录</translation>
    </message>
    <message>
        <source>Input id</source>
        <translation>输入单号</translation>
    </message>
</context>
<context>
    <name>UTeamviewerExplanationPage</name>
    <message>
        <source>Remote is Finished</source>
        <translation>远程协助已完成</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Cancel download</source>
        <translation>取消下载</translation>
    </message>
    <message>
        <source>Execute</source>
        <translation>运行</translation>
    </message>
    <message>
        <source>An error occurred,please re-download</source>
        <translation>发生错误，请重新下载</translation>
    </message>
    <message>
        <source>Download finish</source>
        <translation>下载完成</translation>
    </message>
    <message>
        <source>Remote service has been provided</source>
        <translation>已为您提供远程服务</translation>
    </message>
    <message>
        <source>After the download is complete, then click execution, the software will generate a set of ID and password</source>
        <translation>下载完成后点击运行，软件会生成一组ID和密码</translation>
    </message>
    <message>
        <source>if you need the remote service, please</source>
        <translation>如需远程服务，请将</translation>
    </message>
    <message>
        <source>ID and password</source>
        <translation>ID和密码</translation>
    </message>
    <message>
        <source>provide to us</source>
        <translation>提供给我们</translation>
    </message>
    <message>
        <source>Later the program will help you deal with the problem remotely via a secure connection</source>
        <translation>随后我们将通过安全连接远程帮您处理问题</translation>
    </message>
    <message>
        <source>Teamviewer Remote</source>
        <translation>Teamviewer远程协助</translation>
    </message>
    <message>
        <source>Remote has been executed</source>
        <translation>远程程序已运行</translation>
    </message>
    <message>
        <source>Download refused: not a secure address</source>
        <translation>已拒绝下载：地址不安全</translation>
    </message>
    <message>
        <source>File %1 from %2</source>
        <translation>文件 %1，来自 %2</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Your ticket %1 was received</source>
        <translation>您的报修单 %1 已收到</translation>
    </message>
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
