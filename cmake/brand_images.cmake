# The brand images are drawn once, as SVG under assets/brand/, and rendered at build time with
# Debian's rsvg-convert (librsvg2-bin); the program icon is put together with icotool (icoutils).

find_program(ZUVO_RSVG_CONVERT rsvg-convert REQUIRED)

# Renders svg to a square PNG of size pixels at output.
function(zuvo_brand_png svg output size)
    get_filename_component(folder "${output}" DIRECTORY)
    add_custom_command(OUTPUT "${output}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
        COMMAND "${ZUVO_RSVG_CONVERT}" --width=${size} --height=${size} --format=png
                --output "${output}" "${svg}"
        DEPENDS "${svg}"
        COMMENT "Rendering ${size} px brand image ${output}"
        VERBATIM)
endfunction()

# Renders svg at the sizes a Windows icon holds and joins them into one .ico at output.
function(zuvo_brand_icon svg output)
    find_program(ZUVO_ICOTOOL icotool REQUIRED)
    get_filename_component(folder "${output}" DIRECTORY)
    set(images)
    foreach(size 16 20 24 32 40 48 64 256)
        set(png "${folder}/icon_parts/${size}.png")
        zuvo_brand_png("${svg}" "${png}" ${size})
        list(APPEND images "${png}")
    endforeach()
    # The 256 px image is stored as PNG inside the icon, the small ones as bitmaps.
    list(POP_BACK images large)
    add_custom_command(OUTPUT "${output}"
        COMMAND "${ZUVO_ICOTOOL}" --create --output "${output}" ${images} "--raw=${large}"
        DEPENDS ${images} "${large}"
        COMMENT "Making the program icon ${output}"
        VERBATIM)
endfunction()
