.pragma library

// The web addresses of a message turned into links. The message comes from
// the service or the user: every piece of it is escaped, so none of it can
// become markup of its own.

function escaped(text) {
    return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;")
}

// One piece of text between blanks and line breaks: the part from its first
// "http://" (else its first "https://") on is a link when isUrl accepts it.
function linkedSection(section, isUrl) {
    var start = section.indexOf("http://")
    if (start < 0)
        start = section.indexOf("https://")
    if (start < 0)
        return { text: escaped(section), linked: false }
    var candidate = section.substring(start)
    if (!isUrl(candidate))
        return { text: escaped(section), linked: false }
    return {
        text: escaped(section.substring(0, start)) + "<a href=\"" + escaped(candidate) + "\">"
              + escaped(candidate) + "</a>",
        linked: true
    }
}

// { text, rich }: the message as rich text with its links when it has any,
// else the message itself as plain text.
function addHyperlink(message, isUrl) {
    var plain = { text: message, rich: false }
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
