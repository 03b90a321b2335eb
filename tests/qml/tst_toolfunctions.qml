import QtQuick 2.15
import QtTest 1.2
import "qrc:/components/toolfunctions.js" as Tools

TestCase {
    name: "ToolFunctions"

    function test_valueToUnitPrefixString_data() {
        return [
            { tag: "millions", value: 1500000, expected: "1.5M" },
            { tag: "exactly the base keeps no prefix", value: 1000, expected: "1000" },
            { tag: "just above the base", value: 1001, expected: "1K" },
            { tag: "base 1024 with a space", value: 2048, base: 1024, space: true, expected: "2 K" },
            { tag: "zero with a space keeps the blank", value: 0, space: true, expected: "0 " },
            { tag: "just above a million", value: 1000001, expected: "1M" },
            { tag: "exactly a million", value: 1000000, expected: "1000K" },
            { tag: "just above a billion", value: 1e9 + 1, expected: "1G" },
            { tag: "just above a trillion", value: 1e12 + 1, expected: "1T" },
            { tag: "beyond the last prefix", value: 5e15, expected: "5000T" },
            { tag: "rounded to two decimals", value: 1234567, expected: "1.23M" },
            { tag: "decimals asked for", value: 1234567, decimals: 0, expected: "1M" },
            { tag: "base 1024, a megabit", value: 1500000, base: 1024, space: true, expected: "1.43 M" },
            { tag: "small fraction", value: 0.125, expected: "0.13" }
        ]
    }

    function test_valueToUnitPrefixString(data) {
        compare(Tools.valueToUnitPrefixString(data.value, data.base, data.space, data.decimals),
                data.expected)
    }

    function test_keepDecimals_data() {
        return [
            { tag: "two decimals", value: 3.14159, decimals: 2, expected: 3.14 },
            { tag: "half rounds up", value: 2.675, decimals: 1, expected: 2.7 },
            { tag: "none", value: 12.5, decimals: 0, expected: 13 },
            { tag: "negative rounds towards plus", value: -1.25, decimals: 1, expected: -1.2 }
        ]
    }

    function test_keepDecimals(data) {
        compare(Tools.keepDecimals(data.value, data.decimals), data.expected)
    }

    function test_degreeToRadian_data() {
        return [
            { tag: "half turn", degree: 180, expected: Math.PI },
            { tag: "missing offset counts 0", degree: 90, expected: Math.PI / 2 },
            { tag: "offset added before converting", degree: 90, offset: -180, expected: -Math.PI / 2 },
            { tag: "offset alone", degree: 0, offset: 360, expected: 2 * Math.PI }
        ]
    }

    function test_degreeToRadian(data) {
        fuzzyCompare(Tools.degreeToRadian(data.degree, data.offset), data.expected, 1e-12)
    }
}
