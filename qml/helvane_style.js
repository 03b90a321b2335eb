.pragma library

// The program's colour palette and font family, shared by every page.

// The default family. An empty name would not do on this platform: the font
// configuration answers it with a serif face.
function fontFamily() { return Qt.application.font.family }
function pageBackgroundColor() { return "#F3F3F3" }
function mainColor() { return "#01B286" }
function secondColor() { return "#FFFFFF" }
function textColorLight() { return "#FFFFFF" }
function textColorDark() { return "#323A45" }
function backgroundColorLight() { return "#FFFFFF" }
function backgroundColorDark() { return "#454545" }
function backgroundColorBase() { return "#DCDCDC" }
function googleRed() { return "#CB5249" }
