# Assembles the site from the built program (PROGRAM_DIR), the page's files (SOURCE) and
# the icons (ICON_DIR) into SITE. The service worker's cache is named after the content, so
# that a new build replaces what browsers keep.
file(MAKE_DIRECTORY ${SITE})
foreach(file veltrix.js veltrix.wasm qtloader.js)
    configure_file(${PROGRAM_DIR}/${file} ${SITE}/${file} COPYONLY)
endforeach()
configure_file(${SOURCE}/manifest.webmanifest ${SITE}/manifest.webmanifest COPYONLY)
foreach(size 192 512)
    configure_file(${ICON_DIR}/veltrix-${size}.png ${SITE}/veltrix-${size}.png COPYONLY)
endforeach()

set(content "")
foreach(file ${SITE}/veltrix.js ${SITE}/veltrix.wasm ${SITE}/qtloader.js ${SOURCE}/index.html
        ${SOURCE}/manifest.webmanifest ${SOURCE}/sw.js.in)
    file(SHA256 ${file} sum)
    string(APPEND content ${sum})
endforeach()
string(SHA256 version "${content}")
string(SUBSTRING ${version} 0 12 VELTRIX_SITE_VERSION)
# The page and the service worker name the same cache.
configure_file(${SOURCE}/index.html ${SITE}/index.html @ONLY)
configure_file(${SOURCE}/sw.js.in ${SITE}/sw.js @ONLY)

# Precompressed copies for servers that send them (nginx gzip_static, Apache MultiViews);
# -n keeps the time out of the .gz, so the same build gives the same bytes.
foreach(file veltrix.wasm veltrix.js)
    execute_process(COMMAND ${GZIP} -9 -n -c ${SITE}/${file} OUTPUT_FILE ${SITE}/${file}.gz
        COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${BROTLI} -f -q 11 -o ${SITE}/${file}.br ${SITE}/${file}
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
