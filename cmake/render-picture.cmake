# Renders one picture of the interface from its SVG source; run as
#   cmake -DSOURCE=a.svg -DOUTPUT=a.png|a.jpg|a.gif -DWIDTH=w -DHEIGHT=h
#         [-DFRAMES=n -DDELAY=cs [-DMATTE=#rrggbb]] -DRSVG=rsvg-convert
#         -DCONVERT=convert -DWORK_DIR=dir -P render-picture.cmake
# PNG straight from rsvg-convert; JPEG flattened on white by ImageMagick; GIF
# assembled by ImageMagick from one rendered frame per template step. GIF
# has no partial transparency: with MATTE, the soft edges of each frame are
# blended onto that colour (the one the picture is shown on) and kept,
# instead of being cut off.

function(render svg png)
    execute_process(COMMAND "${RSVG}" --width ${WIDTH} --height ${HEIGHT} --output "${png}" "${svg}"
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "rsvg-convert failed on ${svg}")
    endif()
endfunction()

function(magick)
    execute_process(COMMAND "${CONVERT}" ${ARGN} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "ImageMagick failed to write ${OUTPUT}")
    endif()
endfunction()

file(MAKE_DIRECTORY "${WORK_DIR}")
get_filename_component(name "${OUTPUT}" NAME_WE)
get_filename_component(extension "${OUTPUT}" LAST_EXT)

if(extension STREQUAL ".png")
    render("${SOURCE}" "${OUTPUT}")
elseif(extension STREQUAL ".jpg")
    render("${SOURCE}" "${WORK_DIR}/${name}.png")
    magick("${WORK_DIR}/${name}.png" -background white -flatten -quality 92 "${OUTPUT}")
elseif(extension STREQUAL ".gif")
    if(NOT FRAMES GREATER 1)
        message(FATAL_ERROR "${OUTPUT}: an animation needs FRAMES of 2 or more")
    endif()
    file(READ "${SOURCE}" template)
    set(frames "")
    math(EXPR last "${FRAMES} - 1")
    foreach(FRAME RANGE ${last})
        math(EXPR ANGLE "360 * ${FRAME} / ${FRAMES}")
        string(CONFIGURE "${template}" frame @ONLY)
        file(WRITE "${WORK_DIR}/${name}-${FRAME}.svg" "${frame}")
        set(png "${WORK_DIR}/${name}-${FRAME}.png")
        render("${WORK_DIR}/${name}-${FRAME}.svg" "${png}")
        if(MATTE)
            magick("${png}"
                ( -clone 0 -background "${MATTE}" -alpha remove -alpha off )
                ( -clone 0 -alpha extract -threshold 0 )
                -delete 0 -compose CopyOpacity -composite "${png}")
        endif()
        list(APPEND frames "${png}")
    endforeach()
    magick(-delay ${DELAY} -loop 0 -dispose Background ${frames} "${OUTPUT}")
else()
    message(FATAL_ERROR "${OUTPUT}: pictures are .png, .jpg or .gif")
endif()
