import QtQuick 2.15
import QtTest 1.2
import "qrc:/components"
import "qrc:/network"
import "qrc:/systemInfo"
import "support"

// The diagnosis page's charts, gauge, donut and marquee, on the X server
// so that their drawings can be read back.
SpyTestCase {
    id: testCase
    name: "Charts"
    width: 400
    height: 360
    visible: true
    when: windowShown

    Rectangle {
        id: scene
        width: 400
        height: 360
        color: "#424146"
    }

    Component {
        id: chartComponent
        UChart { width: 290; height: 100 }
    }

    Component {
        id: speedChartComponent
        USpeedChart {}
    }

    Component {
        id: cpuChartComponent
        UCpuChart {}
    }

    Component {
        id: tcpChartComponent
        UTcpConnectionChart {}
    }

    Component {
        id: gaugeComponent
        USpeedGauge { maxValue: 3000000; thresholdPercentage: 50 }
    }

    Component {
        id: donutComponent
        UDonutChart { unit: "Byte"; usagePartColor: "#5ED7A4" }
    }

    Component {
        id: marqueeComponent
        UTextMarquee { text: "Core i7-8700" }
    }

    // Within 10 of 255 on each channel.
    function near(actual, expected) {
        var wanted = Qt.darker(expected, 1.0)
        return Math.abs(actual.r - wanted.r) < 0.04 && Math.abs(actual.g - wanted.g) < 0.04
                && Math.abs(actual.b - wanted.b) < 0.04
    }

    function pixelIs(image, x, y, colour, what) {
        var actual = image.pixel(Math.round(x), Math.round(y))
        verify(near(actual, colour), what + ": " + actual + " at " + Math.round(x) + ", " + Math.round(y)
               + ", not " + colour)
    }

    // The line charts and what holds their values: the chart, how to push
    // one value through the component's own function, its capacity.
    function lineChart(kind, capacity) {
        var item, chart, push
        if (kind === "UChart") {
            item = createTemporaryObject(chartComponent, scene, { maxDisplayTime: capacity })
            chart = item
            push = function (value) { item.pushValueToArray(value) }
        } else if (kind === "USpeedChart") {
            item = createTemporaryObject(speedChartComponent, scene, { valueArrayLength: capacity })
            chart = item
            push = function (value) { item.pushValueToArray(value) }
        } else {
            item = createTemporaryObject(cpuChartComponent, scene, { maxDisplayTime: capacity })
            chart = findChild(item, "chart")
            push = function (value) { item.pushValueToChart(value) }
        }
        return { item: item, chart: chart, push: push }
    }

    function test_lineChartPushes_data() {
        var rows = []
        var kinds = ["UChart", "USpeedChart", "UCpuChart"]
        for (var i = 0; i < kinds.length; ++i) {
            rows.push({ tag: kinds[i] + " below capacity", kind: kinds[i], capacity: 5,
                        pushes: [10, 20, 30], values: [10, 20, 30] })
            rows.push({ tag: kinds[i] + " at capacity", kind: kinds[i], capacity: 3,
                        pushes: [10, 20, 30], values: [10, 20, 30] })
            rows.push({ tag: kinds[i] + " past capacity", kind: kinds[i], capacity: 3,
                        pushes: [10, 20, 30, 40, 50], values: [30, 40, 50] })
        }
        return rows
    }

    // The newest values stay, in arrival order; each push notifies the list
    // once and repaints the chart.
    function test_lineChartPushes(data) {
        var line = lineChart(data.kind, data.capacity)
        var canvas = findChild(line.chart, "canvas")
        var changes = spy(line.chart, "valueArrayChanged")
        var paints = spy(canvas, "paint")
        for (var i = 0; i < data.pushes.length; ++i) {
            var painted = paints.count
            line.push(data.pushes[i])
            compare(changes.count, i + 1)
            tryVerify(function () { return paints.count > painted }, 5000, "repainted after push " + i)
        }
        compare(line.chart.valueArray, data.values)
        if (data.kind === "UCpuChart")
            compare(line.item.getChartArray(), data.values)
    }

    function test_cpuUsageText() {
        var chart = createTemporaryObject(cpuChartComponent, scene)
        var usage = findChild(chart, "usage")
        compare(usage.text, "?? %")
        chart.pushValueToChart(12.3456)
        compare(usage.text, "12.35 %")
        chart.pushValueToChart(7)
        compare(usage.text, "7 %")
    }

    function test_tcpMaximum_data() {
        return [
            { tag: "0", value: 0, maximum: 1 },
            { tag: "3", value: 3, maximum: 4 },
            { tag: "5", value: 5, maximum: 10 },
            { tag: "42", value: 42, maximum: 50 },
            { tag: "47", value: 47, maximum: 100 },
            { tag: "95", value: 95, maximum: 100 },
            { tag: "150", value: 150, maximum: 200 },
            { tag: "450", value: 450, maximum: 1000 },
            { tag: "4.2 counts as 5", value: 4.2, maximum: 10 }
        ]
    }

    function test_tcpMaximum(data) {
        var chart = createTemporaryObject(tcpChartComponent, scene)
        chart.pushValueToChart(data.value)
        compare(findChild(chart, "chart").maxValue, data.maximum)
        compare(findChild(chart, "maximum").text, String(data.maximum))
        compare(findChild(chart, "count").text, String(data.value))
    }

    // The scale is made anew only when the ceiling of the largest value
    // shown changes, and it shrinks once large values have left the chart.
    function test_tcpMaximumFollowsLargest() {
        var tcp = createTemporaryObject(tcpChartComponent, scene)
        var chart = findChild(tcp, "chart")
        var changes = spy(chart, "maxValueChanged")
        var steps = [
            { push: 3, maximum: 4, changes: 1 },
            { push: 2.5, maximum: 4, changes: 1 },
            { push: 3, maximum: 4, changes: 1 },
            { push: 3.2, maximum: 5, changes: 2 },
            { push: 95, maximum: 100, changes: 3 },
            { push: 96, maximum: 100, changes: 3 }
        ]
        for (var i = 0; i < steps.length; ++i) {
            tcp.pushValueToChart(steps[i].push)
            compare(chart.maxValue, steps[i].maximum, "after " + steps[i].push)
            compare(changes.count, steps[i].changes, "after " + steps[i].push)
        }
        for (i = 0; i < 30; ++i)
            tcp.pushValueToChart(1)
        compare(chart.maxValue, 2)
    }

    function needleAngle(gauge) {
        return findChild(gauge, "needle").transform[0].angle
    }

    // Waits for the needle to stand at angle and for the dial's drawing of
    // it: the dial repaints after each step of the needle.
    function settle(gauge, angle) {
        var dial = findChild(gauge, "dial")
        var drawn = { angle: NaN }
        var note = function () { drawn.angle = needleAngle(gauge) }
        dial.paint.connect(note)
        tryVerify(function () { return Math.abs(needleAngle(gauge) - angle) < 0.01 && drawn.angle === needleAngle(gauge) },
                  10000, "needle at " + angle + ", not " + needleAngle(gauge) + ", drawn at " + drawn.angle)
        dial.paint.disconnect(note)
    }

    function test_gaugeNeedle_data() {
        return [
            { tag: "0", value: 0, angle: -180 },
            { tag: "half the maximum", value: 1500000, angle: -90 },
            { tag: "the maximum", value: 3000000, angle: 0 },
            { tag: "twice the maximum", value: 6000000, angle: 0 }
        ]
    }

    function test_gaugeNeedle(data) {
        var gauge = createTemporaryObject(gaugeComponent, scene)
        gauge.value = data.value
        settle(gauge, data.angle)
    }

    function test_gaugeLabels() {
        var gauge = createTemporaryObject(gaugeComponent, scene)
        compare(findChild(gauge, "minimumLabel").text, "0")
        compare(findChild(gauge, "maximumLabel").text, "3M")
        compare(findChild(gauge, "thresholdLabel").text, "1.5M")
        // Under the two ends of the dial, and the threshold under its centre.
        var minimum = findChild(gauge, "minimumLabel")
        var maximum = findChild(gauge, "maximumLabel")
        compare(minimum.x + minimum.width / 2, gauge.centre - gauge.radius)
        compare(maximum.x + maximum.width / 2, gauge.centre + gauge.radius)
        var box = findChild(gauge, "thresholdBox")
        compare(box.x + box.width / 2, gauge.centre)
        compare(gauge.height, box.y + box.height)
    }

    // The label follows the needle as it swings, not the value: it turns
    // as the needle passes the threshold's angle (-90 here), either way.
    function test_gaugeThresholdLabel_data() {
        return [
            { tag: "rising", from: 0, to: 2000000, over: true },
            { tag: "falling", from: 2000000, to: 0, over: false }
        ]
    }

    function test_gaugeThresholdLabel(data) {
        var gauge = createTemporaryObject(gaugeComponent, scene)
        var rotation = findChild(gauge, "needle").transform[0]
        var box = findChild(gauge, "thresholdBox")
        var label = findChild(gauge, "thresholdLabel")
        gauge.value = data.from
        settle(gauge, -180 + 180 * data.from / 3000000)
        var samples = []
        var record = function () { samples.push({ angle: rotation.angle, over: gauge.overThreshold }) }
        rotation.angleChanged.connect(record)
        gauge.value = data.to
        settle(gauge, -180 + 180 * data.to / 3000000)
        rotation.angleChanged.disconnect(record)

        var turned = 0
        for (var i = 0; i < samples.length; ++i) {
            compare(samples[i].over, samples[i].angle > -90, "needle at " + samples[i].angle)
            if (i > 0 && samples[i].over !== samples[i - 1].over)
                ++turned
        }
        compare(turned, 1)
        compare(gauge.overThreshold, data.over)
        tryVerify(function () { return near(box.color, data.over ? "#26C485" : Qt.darker("#FFFFFF", 1.5)) })
        tryVerify(function () { return near(label.color, data.over ? "#FFFFFF" : "#323A45") })
    }

    // Where the dial is sampled: on the middle of the track at that angle.
    function dialPoint(gauge, degrees) {
        var radians = degrees * Math.PI / 180
        return { x: gauge.centre + gauge.radius * Math.cos(radians),
                 y: gauge.centre - gauge.radius * Math.sin(radians) }
    }

    function test_gaugeDial_data() {
        // Threshold at 90 degrees; the needle at 180 - 180 * value / max.
        return [
            { tag: "0", value: 0, dark: [135, 93], green: [45, 87] },
            { tag: "just under the threshold", value: 1350000, needle: 99, dark: [150, 93], green: [60, 30] },
            { tag: "over the threshold", value: 2250000, needle: 45, dark: [150, 93], green: [80, 60, 20] }
        ]
    }

    function test_gaugeDial(data) {
        var gauge = createTemporaryObject(gaugeComponent, scene)
        gauge.value = data.value
        settle(gauge, -180 + 180 * data.value / 3000000)
        var image = grabImage(gauge)
        var i, point
        for (i = 0; i < data.dark.length; ++i) {
            point = dialPoint(gauge, data.dark[i])
            pixelIs(image, point.x, point.y, "#333333", "dark at " + data.dark[i])
        }
        for (i = 0; i < data.green.length; ++i) {
            point = dialPoint(gauge, data.green[i])
            pixelIs(image, point.x, point.y, "#52DDA4", "green at " + data.green[i])
        }
        if (data.needle !== undefined) {
            point = dialPoint(gauge, data.needle + 2)
            pixelIs(image, point.x, point.y, scene.color, "gap beside the needle")
            point = dialPoint(gauge, data.needle)
            pixelIs(image, point.x, point.y, "#F0F0F0", "needle")
        }
    }

    // The threshold line's weight lies on the chart's middle row.
    function test_speedChartThreshold() {
        var chart = createTemporaryObject(speedChartComponent, scene,
                                          { maxValue: 3000000, thresholdPercentage: 50, textColor: "#FF0000" })
        var paints = spy(findChild(chart, "canvas"), "paint")
        tryVerify(function () { return paints.count > 0 })
        var image = grabImage(chart)
        var weight = 0
        var sum = 0
        for (var y = 0; y < chart.height; ++y) {
            var redness = 1 - image.pixel(chart.width / 2, y).g
            weight += redness
            sum += redness * (y + 0.5)
        }
        verify(weight > 0.8, "a line is drawn")
        fuzzyCompare(sum / weight, chart.height / 2, 0.25)
    }

    // A value above the maximum is drawn at the top edge and kept as it is.
    function test_speedChartAboveMaximum() {
        var chart = createTemporaryObject(speedChartComponent, scene,
                                          { maxValue: 3000000, valueArrayLength: 5, strokeColor: "#0000FF" })
        var paints = spy(findChild(chart, "canvas"), "paint")
        chart.pushValueToArray(4500000)
        chart.pushValueToArray(4500000)
        compare(chart.getValueArray(), [4500000, 4500000])
        tryVerify(function () { return paints.count > 0 })
        var image = grabImage(chart)
        // Between the two points, past the threshold text.
        var x = 1 + 2 + (chart.width - 2) / (5 - 0.8) / 2 + 8
        var top = -1
        for (var y = 0; y < chart.height && top < 0; ++y) {
            var pixel = image.pixel(x, y)
            if (pixel.b - pixel.r > 0.3)
                top = y
        }
        verify(top >= 0 && top <= 2, "the line's top row is " + top)
    }

    function test_donutTexts_data() {
        return [
            { tag: "100 / 35", total: 100, usage: 35, percentage: "35%", used: "35 Byte", free: "65 Byte",
              totalText: "100 Byte" },
            { tag: "3 / 1", total: 3, usage: 1, percentage: "33%", used: "1 Byte", free: "2 Byte",
              totalText: "3 Byte" },
            { tag: "bytes to gigabytes", total: 8 * 1073741824, usage: 3 * 1073741824 + 536870912,
              percentage: "44%", used: "3.5 GByte", free: "4.5 GByte", totalText: "8 GByte" }
        ]
    }

    function test_donutTexts(data) {
        var donut = createTemporaryObject(donutComponent, scene)
        donut.total = data.total
        donut.usage = data.usage
        compare(findChild(donut, "percentage").text, data.percentage)
        compare(findChild(donut, "total").text, data.totalText)
        compare(findChild(donut, "usageLegend").text, data.used)
        compare(findChild(donut, "freeLegend").text, data.free)
    }

    // Until it has figures a donut shows the mark of a missing number and
    // no used share; its first figures draw both.
    function test_donutBeforeFigures() {
        var donut = createTemporaryObject(donutComponent, scene)
        var ring = findChild(donut, "ring")
        verify(!donut.measured)
        compare(["total", "percentage", "usageLegend", "freeLegend"].map(function (name) {
            return findChild(donut, name).text
        }), ["?? Byte", "??%", "?? Byte", "?? Byte"])
        var c = ring.height / 2
        var radius = c - donut.usagelineWidth / 2
        var x = ring.x + c + radius * Math.cos(Math.PI / 3)
        var y = ring.y + c - radius * Math.sin(Math.PI / 3)
        var colourIs = function (colour) {
            return near(grabImage(donut).pixel(Math.round(x), Math.round(y)), colour)
        }
        tryVerify(function () { return colourIs("#EEEEEE") }, 5000, "the free ring alone")

        donut.total = 400
        donut.usage = 100
        verify(donut.measured)
        compare(findChild(donut, "percentage").text, "25%")
        tryVerify(function () { return colourIs("#5ED7A4") }, 5000, "the used share")
    }

    // At a quarter the used share covers the top right quarter of the ring.
    function test_donutQuarter() {
        var donut = createTemporaryObject(donutComponent, scene)
        var ring = findChild(donut, "ring")
        var paints = spy(ring, "paint")
        donut.total = 400
        donut.usage = 100
        tryVerify(function () { return paints.count > 0 })
        var image = grabImage(donut)
        var c = ring.height / 2
        var at = function (degrees, radius) {
            var radians = degrees * Math.PI / 180
            return { x: ring.x + c + radius * Math.cos(radians), y: ring.y + c - radius * Math.sin(radians) }
        }
        var usageRadius = c - donut.usagelineWidth / 2
        var freeRadius = c - donut.freelineWidth / 2 - 2
        var point = at(45, usageRadius)
        pixelIs(image, point.x, point.y, "#5ED7A4", "top right")
        point = at(135, freeRadius)
        pixelIs(image, point.x, point.y, "#EEEEEE", "top left")
        point = at(-45, freeRadius)
        pixelIs(image, point.x, point.y, "#EEEEEE", "bottom right")
    }

    function test_marqueeThatFitsStands() {
        var marquee = createTemporaryObject(marqueeComponent, scene)
        var label = findChild(marquee, "label")
        marquee.width = label.width + 2 * marquee.padding
        // A marquee that moves starts at once.
        wait(100)
        verify(!marquee.moving)
        compare(label.x, 0)
        verify(!findChild(marquee, "copy").visible)
        compare(marquee.height, label.height + marquee.padding)
    }

    // One pixel a tick; the copy keeps textGap behind the text, and the
    // text behind the copy once the text has left the box.
    function test_marqueeMoves() {
        var marquee = createTemporaryObject(marqueeComponent, scene, { width: 40 })
        var label = findChild(marquee, "label")
        var copy = findChild(marquee, "copy")
        var mover = findChild(marquee, "mover")
        compare(mover.interval, 14)
        var positions = []
        var record = function () { positions.push({ label: label.x, copy: copy.x }) }
        mover.triggered.connect(record)
        tryVerify(function () { return positions.length > 0 && positions[positions.length - 1].label > 0 }, 20000,
                  "the text comes round again")
        mover.triggered.disconnect(record)
        verify(copy.visible)
        var distance = label.width + marquee.textGap
        for (var i = 0; i < positions.length; ++i) {
            var p = positions[i]
            verify(p.copy - p.label === distance || p.label - p.copy === distance,
                   "tick " + i + ": text at " + p.label + ", copy at " + p.copy)
            if (i > 0 && p.copy - p.label === distance && positions[i - 1].copy - positions[i - 1].label === distance)
                compare(p.label, positions[i - 1].label - 1, "tick " + i)
        }
        compare(positions[0].label, -1)

        marquee.width = label.width + 2 * marquee.padding
        verify(!marquee.moving)
        compare(label.x, 0)
        verify(!copy.visible)
    }
}
