.pragma library

// Chinese has no blanks between words, and a line may break between any two
// of its characters, splitting a word. These lines end after a clause's
// punctuation where the clauses fit; a clause too long for any line runs on
// and breaks where its line is full.

var clausePattern = /[^，。；：！？、]+[，。；：！？、]*|[，。；：！？、]+/g

// The text with a line break after each clause that ends a line, measured
// with a FontMetrics of the font it is shown in.
function laidOut(text, availableWidth, metrics) {
    // Read, not only used: a binding that lays a text out follows the font.
    if (!(metrics.font.pixelSize > 0 || metrics.font.pointSize > 0))
        return text
    var widthOf = function (part) { return metrics.advanceWidth(part) }
    var clauses = text.match(clausePattern)
    if (!clauses || clauses.length < 2 || widthOf(text) <= availableWidth)
        return text
    var lines = []
    var line = ""
    for (var i = 0; i < clauses.length; ++i) {
        var clause = clauses[i]
        if (line === "" || widthOf(line + clause) <= availableWidth || widthOf(clause) > availableWidth) {
            line += clause
        } else {
            lines.push(line)
            line = clause
        }
    }
    lines.push(line)
    return lines.join("\n")
}
