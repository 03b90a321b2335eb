.pragma library

// Number helpers of the pages.

function keepDecimals(value, decimalsNumber) {
    var scale = Math.pow(10, decimalsNumber)
    return Math.round(value * scale) / scale
}

function degreeToRadian(degree, offset) {
    return Math.PI / 180 * (degree + (offset === undefined ? 0 : offset))
}

// 1500000 -> "1.5M"; a value equal to the base keeps no prefix.
function valueToUnitPrefixString(value, kPrefixBase, withSpace, decimalsNumber) {
    var base = kPrefixBase === undefined ? 1000 : kPrefixBase
    var decimals = decimalsNumber === undefined ? 2 : decimalsNumber
    var suffix = withSpace ? " " : ""
    var prefixes = ["T", "G", "M", "K"]
    for (var i = 0; i < prefixes.length; ++i) {
        var power = Math.pow(base, prefixes.length - i)
        if (value > power) {
            suffix += prefixes[i]
            value /= power
            break
        }
    }
    return String(keepDecimals(value, decimals)) + suffix
}
