import QtQuick 2.15
import QtTest 1.2
import "qrc:/components"
import "support"

SpyTestCase {
    id: testCase
    name: "UMessageBox"
    width: 400
    height: 400
    visible: true
    when: windowShown

    Component {
        id: boxComponent
        UMessageBox {}
    }

    readonly property string longText: "Skipped diagnostic step, please send repair order and wait for the engineer's answer."

    function test_textWidth_data() {
        return [
            { tag: "one short line", text: "Done.", icon: false, wraps: false },
            { tag: "one short line beside the icon", text: "Done.", icon: true, wraps: false },
            { tag: "long text", text: longText, icon: false, wraps: true, width: 348 - 2 * 24 },
            { tag: "long text beside the icon", text: longText, icon: true, wraps: true, width: 348 - 2 * 24 - 10 - 30 }
        ]
    }

    function test_textWidth(data) {
        var box = createTemporaryObject(boxComponent, testCase, { text: data.text, showWarningIcon: data.icon })
        var message = findChild(box, "message")
        compare(findChild(box, "warningIcon").visible, data.icon)
        if (data.wraps) {
            verify(message.lineCount > 1)
            compare(message.width, data.width)
        } else {
            compare(message.lineCount, 1)
            compare(message.width, message.paintedWidth)
        }
    }

    function test_textWidthFollowsChanges() {
        var box = createTemporaryObject(boxComponent, testCase, { text: longText })
        var message = findChild(box, "message")
        compare(message.width, 300)

        box.showWarningIcon = true
        compare(message.width, 260)

        box.text = "OK?"
        compare(message.lineCount, 1)
        compare(message.width, message.paintedWidth)

        box.text = longText
        compare(message.width, 260)
    }

    // The program's questions in Chinese: a line may break between any two
    // characters, so lines end after a clause where the clauses fit.
    function test_chineseLines_data() {
        return [
            { tag: "fits one line", text: "是否使用上次的诊断结果？", icon: false, lines: ["是否使用上次的诊断结果？"] },
            { tag: "two clauses", text: "您还有未解决的报修单，确定要关闭赫尔瓦内吗？", icon: false,
              lines: ["您还有未解决的报修单，", "确定要关闭赫尔瓦内吗？"] },
            { tag: "a short last clause", text: "赫尔瓦内版本过旧，请下载最新版本。", icon: false,
              lines: ["赫尔瓦内版本过旧，", "请下载最新版本。"] },
            { tag: "two clauses on one line", text: "诊断已重新开始。请稍候。", icon: false,
              lines: ["诊断已重新开始。请稍候。"] },
            { tag: "beside the icon", text: "已跳过诊断步骤，请提交报修单。", icon: true,
              lines: ["已跳过诊断步骤，", "请提交报修单。"] },
            // Too long for any line: it fills the line it starts on.
            { tag: "a clause longer than a line", text: "报修单无法保存在本机：磁盘已满或数据文件夹无法写入。请释放磁盘空间。",
              icon: false, lines: ["报修单无法保存在本机：磁盘已满或数据文件夹无法写入。", "请释放磁盘空间。"], count: 3 }
        ]
    }

    function test_chineseLines(data) {
        var box = createTemporaryObject(boxComponent, testCase, { text: data.text, showWarningIcon: data.icon })
        var message = findChild(box, "message")
        compare(message.text.split("\n"), data.lines)
        // Qt breaks no line of its own, except in the clause too long.
        compare(message.lineCount, data.count || data.lines.length)
        verify(message.width <= box.availableTextWidth())
        compare(box.text, data.text)
        compare(box.width, 348)
        compare(box.height, 354)
    }

    function test_buttons_data() {
        return [
            { tag: "both", ok: true, cancel: true, okWidth: 138, cancelWidth: 138 },
            { tag: "cancel alone", ok: false, cancel: true, cancelWidth: 300 },
            { tag: "ok alone", ok: true, cancel: false, okWidth: 138 }
        ]
    }

    function test_buttons(data) {
        var box = createTemporaryObject(boxComponent, testCase,
                                        { okButtonVisible: data.ok, cancelButtonVisible: data.cancel })
        var ok = findChild(box, "okButton")
        var cancel = findChild(box, "cancelButton")
        compare(ok.visible, data.ok)
        compare(cancel.visible, data.cancel)
        if (data.ok)
            compare(ok.width, data.okWidth)
        if (data.cancel)
            compare(cancel.width, data.cancelWidth)
        var row = findChild(box, "buttonRow")
        compare(row.y + row.height, box.height - 24)
        compare(row.x + row.width / 2, box.width / 2)
        if (data.ok && data.cancel)
            compare(cancel.x - (ok.x + ok.width), 24)
    }

    function test_buttonRowHiddenWhileLoading() {
        var box = createTemporaryObject(boxComponent, testCase, { text: "Wait" })
        var row = findChild(box, "buttonRow")
        var loading = findChild(box, "loadingImage")
        verify(row.visible)
        verify(!loading.visible)

        box.showLoadingImage = true
        verify(!row.visible)
        verify(loading.visible)
        verify(loading.playing)
        compare(loading.width, 50)
        compare(loading.height, 50)
    }

    function test_boxNeverHidesItself_data() {
        return [ { tag: "OK", button: "okButton", signal: "okClicked" },
                 { tag: "CANCEL", button: "cancelButton", signal: "cancelClicked" } ]
    }

    function test_boxNeverHidesItself(data) {
        var box = createTemporaryObject(boxComponent, testCase, { text: "Sure?" })
        var emitted = spy(box, data.signal)
        var button = findChild(box, data.button)
        mouseMove(button, 5, 5)
        mouseClick(button, 5, 5)
        compare(emitted.count, 1)
        verify(box.visible)
        compare(box.text, "Sure?")
    }

    function test_defaults() {
        var box = createTemporaryObject(boxComponent, testCase)
        compare(box.width, 348)
        compare(box.height, 354)
        compare(box.okButtonText, "OK")
        compare(box.cancelButtonText, "CANCEL")
        compare(box.margin, 24)
    }
}
