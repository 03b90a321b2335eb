.pragma library

// The web addresses of a message turned into links. The message comes from
// the service or the user: every piece of it is escaped, so none of it can
// become markup of its own.

// Embeddings, overrides, isolates and marks: characters that change the
// direction of the text around them.
var bidiControl = /[\u200E\u200F\u202A-\u202E\u2066-\u2069]/

// A piece of a message that holds such characters, closed in an isolate of
// its own (first strong, U+2068 ... U+2069): whatever they start ends with
// the piece. A stray closing isolate in it meets an opening one of ours.
function isolated(piece) {
    if (!bidiControl.test(piece))
        return piece
    var open = 0
    var stray = 0
    for (var i = 0; i < piece.length; ++i) {
        var code = piece.charCodeAt(i)
        if (code >= 0x2066 && code <= 0x2068)
            ++open
        else if (code === 0x2069 && open > 0)
            --open
        else if (code === 0x2069)
            ++stray
    }
    return "\u2068".repeat(1 + stray) + piece + "\u2069".repeat(1 + open)
}

function escaped(text) {
    return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;")
}

// One piece of text between blanks and line breaks: the part from its first
// "http://" (else its first "https://") on is a link when isUrl accepts it.
// An address holding a direction control is never a link: what it shows
// is not what it opens.
function linkedSection(section, isUrl) {
    var start = section.indexOf("http://")
    if (start < 0)
        start = section.indexOf("https://")
    if (start < 0)
        return { text: escaped(isolated(section)), linked: false }
    var candidate = section.substring(start)
    if (bidiControl.test(candidate) || !isUrl(candidate))
        return { text: escaped(isolated(section)), linked: false }
    return {
        text: escaped(isolated(section.substring(0, start))) + "<a href=\"" + escaped(candidate) + "\">"
              + escaped(candidate) + "</a>",
        linked: true
    }
}

// { text, rich }: the message as rich text with its links when it has any,
// else the message itself as plain text.
// Pieces holding direction controls are isolated either way.
function addHyperlink(message, isUrl) {
    // Blanks and line breaks stay; the pieces between them are isolated.
    var plain = {
        text: bidiControl.test(message) ? message.split(/([ \r\n]+)/).map(isolated).join("") : message,
        rich: false
    }
    if (message.indexOf("http://") < 0 && message.indexOf("https://") < 0)
        return plain

    var parts = []
    var linked = false
    var section = ""
    var endSection = function (separator) {
        var result = linkedSection(section, isUrl)
        linked = linked || result.linked
        parts.push(result.text)
        if (separator !== undefined)
            parts.push(separator)
        section = ""
    }
    for (var i = 0; i < message.length; ++i) {
        var character = message.charAt(i)
        if (character === "\r" || character === "\n") {
            // CR LF is one line break.
            if (character === "\r" && message.charAt(i + 1) === "\n")
                ++i
            endSection("<br>")
        } else if (character === " ") {
            endSection(" ")
        } else {
            section += character
        }
    }
    endSection()
    if (!linked)
        return plain
    // Blanks as typed, also several in a row.
    return { text: "<span style=\"white-space: pre-wrap\">" + parts.join("") + "</span>", rich: true }
}

// Only web links are handed to the system.
function isWebLink(link) {
    return /^https?:\/\//i.test(String(link))
}
