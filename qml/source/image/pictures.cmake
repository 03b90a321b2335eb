# The interface's pictures, each drawn as <name>.svg in this folder and
# rendered by the build into the resources as "qrc:/source/image/<file>".
# One line per picture: the file, its size in pixels and, for an animated
# GIF, its frame count and the time of one frame in hundredths of a second.
# An animation's SVG is a template: each frame fills in @FRAME@ (0, 1, ...),
# @FRAMES@ and @ANGLE@ (360 * FRAME / FRAMES degrees); MATTE names the colour
# it is shown on, onto which its soft edges are blended.
#
#               file                        width height
helvane_picture(shadow.png                  32    32)
helvane_picture(main_bg.jpg                 1024  768)
helvane_picture(maintenance_bg.jpg          1024  768)
helvane_picture(startDetectionIcon.png      48    48)
helvane_picture(repairInquiryIcon.png       48    48)
helvane_picture(maintenanceIcon.png         32    32)
helvane_picture(leftArrowLight.png          35    35)
helvane_picture(icon_grayWarning.png        30    30)
helvane_picture(loading.gif                 50    50    FRAMES 8 DELAY 10)
helvane_picture(whitePen.png                24    24)
helvane_picture(greenPieChartIcon.png       15    15)
helvane_picture(bluePieChartIcon.png        15    15)
helvane_picture(icon_static.png             48    48)
helvane_picture(networkTesting.gif          48    48    FRAMES 12 DELAY 8 MATTE "#5C5D62")
helvane_picture(icon_good.png               48    48)
helvane_picture(icon_redWarning.png         48    48)
helvane_picture(icon_slow.png               48    48)
helvane_picture(repairOrder_bg.jpg          512   768)
helvane_picture(redCross.png                24    24)
helvane_picture(teamviewerDemo.png          300   380)
helvane_picture(teamviewer-icon200x200.png  200   200)
helvane_picture(whiteSearch.png             24    24)
helvane_picture(btn_upload.png              24    24)
helvane_picture(sending.png                 16    16)
helvane_picture(resend.png                  16    16)
helvane_picture(remove.png                  16    16)
helvane_picture(download.png                16    16)
helvane_picture(icon_ok.png                 16    16)
helvane_picture(icon_check.png              16    16)
