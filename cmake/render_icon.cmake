# The program's drawing rendered from its SVG into pixel images at build time, so that the
# program itself never loads SVG support. Needs rsvg-convert (Debian: librsvg2-bin).
#
#   veltrix_render_png(<svg> <png> <size>)
# adds a build rule that writes <png>, <size> pixels square; a target lists <png> among its
# sources or resources to have it made. The Windows build makes its .ico from these PNGs.
find_program(VELTRIX_RSVG_CONVERT rsvg-convert REQUIRED)

function(veltrix_render_png svg png size)
    add_custom_command(OUTPUT ${png}
        COMMAND ${VELTRIX_RSVG_CONVERT} --width ${size} --height ${size} --format png
            --output ${png} ${svg}
        DEPENDS ${svg}
        COMMENT "Rendering ${size}x${size} ${png} from the SVG drawing"
        VERBATIM)
endfunction()
