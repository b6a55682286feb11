# Assembles the site from the built program (PROGRAM_DIR), the page's files (SOURCE) and
# the icons (ICON_DIR) into SITE. The program's files are named after their content
# (veltrix.<hash>.js, veltrix.<hash>.wasm): a browser never takes a new build's program from
# its cache of an old one, and the service worker fetches it once. The service worker's cache
# is named after the whole content, so that a new build replaces what browsers keep.
file(MAKE_DIRECTORY ${SITE})
file(GLOB old ${SITE}/veltrix.*.js ${SITE}/veltrix.*.wasm ${SITE}/veltrix.*.js.* ${SITE}/veltrix.*.wasm.*
    ${SITE}/veltrix.js ${SITE}/veltrix.wasm ${SITE}/veltrix.js.* ${SITE}/veltrix.wasm.*)
if(old)
    file(REMOVE ${old})
endif()
file(SHA256 ${PROGRAM_DIR}/veltrix.js js_sum)
file(SHA256 ${PROGRAM_DIR}/veltrix.wasm wasm_sum)
string(SHA256 program_sum "${js_sum}${wasm_sum}")
string(SUBSTRING ${program_sum} 0 12 program_hash)
set(VELTRIX_PROGRAM veltrix.${program_hash})
file(SIZE ${PROGRAM_DIR}/veltrix.wasm VELTRIX_PROGRAM_BYTES)
configure_file(${PROGRAM_DIR}/veltrix.js ${SITE}/${VELTRIX_PROGRAM}.js COPYONLY)
configure_file(${PROGRAM_DIR}/veltrix.wasm ${SITE}/${VELTRIX_PROGRAM}.wasm COPYONLY)
configure_file(${PROGRAM_DIR}/qtloader.js ${SITE}/qtloader.js COPYONLY)
configure_file(${SOURCE}/manifest.webmanifest ${SITE}/manifest.webmanifest COPYONLY)
foreach(size 192 512)
    configure_file(${ICON_DIR}/veltrix-${size}.png ${SITE}/veltrix-${size}.png COPYONLY)
endforeach()

set(content "${program_sum}")
foreach(file ${SITE}/qtloader.js ${SOURCE}/index.html ${SOURCE}/manifest.webmanifest
        ${SOURCE}/sw.js.in)
    file(SHA256 ${file} sum)
    string(APPEND content ${sum})
endforeach()
string(SHA256 version "${content}")
string(SUBSTRING ${version} 0 12 VELTRIX_SITE_VERSION)
# The page and the service worker name the same program and the same cache.
configure_file(${SOURCE}/index.html ${SITE}/index.html @ONLY)
configure_file(${SOURCE}/sw.js.in ${SITE}/sw.js @ONLY)

# Precompressed copies for servers that send them (nginx gzip_static, Apache MultiViews);
# -n keeps the time out of the .gz, so the same build gives the same bytes.
foreach(file ${VELTRIX_PROGRAM}.wasm ${VELTRIX_PROGRAM}.js)
    execute_process(COMMAND ${GZIP} -9 -n -c ${SITE}/${file} OUTPUT_FILE ${SITE}/${file}.gz
        COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${BROTLI} -f -q 11 -o ${SITE}/${file}.br ${SITE}/${file}
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
