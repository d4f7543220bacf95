# The Debian package, built by CPack from the install rules above.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${package_name})
set(CPACK_PACKAGE_VENDOR "The ${PROJECT_NAME} developers")
set(CPACK_PACKAGE_CONTACT "${PELMORA_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL "${PELMORA_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "web browser with favourites lists and a memo list")
# The package holds what the build was configured to install, where it was told to.
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/package")

# A package is built for the Debian release it was built on (its libraries
# differ from one to the next): the file name says which, as
# pelmora_1.0.0.0-deb12_amd64.deb, so that the releases' packages stay apart.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
if(EXISTS /etc/os-release)
    file(STRINGS /etc/os-release os_id REGEX "^ID=")
    file(STRINGS /etc/os-release os_version REGEX "^VERSION_ID=")
    string(REGEX REPLACE "^VERSION_ID=\"?([0-9.]*)\"?$" "\\1" os_version "${os_version}")
    find_program(DPKG_EXECUTABLE dpkg)
    if(os_id STREQUAL "ID=debian" AND os_version AND DPKG_EXECUTABLE)
        execute_process(COMMAND ${DPKG_EXECUTABLE} --print-architecture
                        OUTPUT_VARIABLE deb_architecture OUTPUT_STRIP_TRAILING_WHITESPACE)
        set(CPACK_DEBIAN_FILE_NAME
            "${package_name}_${PROJECT_VERSION}-deb${os_version}_${deb_architecture}.deb")
    endif()
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries come from what the program links (dpkg-shlibdeps, which also brings
# the engine's own process); besides them it needs the toolkit's X11 platform
# plugin and its Japanese texts, which it loads at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The long description under the summary: English, then Japanese. CPack indents
# the lines and marks the empty ones as paragraph breaks.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
${PROJECT_NAME} is a small web browser with a Japanese user interface. One
window holds five tabbed favourites lists, the web page with its address bar,
and a memo list of texts taken from the clipboard. A second, always-on-top
window can take favourites, searches and pages that a page opens in a new
window.

Each user's favourites, memos and window placement are kept in
~/.local/share/${PROJECT_NAME}.

日本語の画面を持つ小さなウェブブラウザです。一つのウインドウに、タブで
切り替える五つのお気に入りリスト、アドレスバー付きのウェブページ、
クリップボードから取り込んだ文字列のメモを並べます。常に手前に表示される
二つ目のウインドウで、お気に入り、検索、新しいウインドウで開かれるページを
表示することもできます。

お気に入り、メモ、ウインドウの位置は利用者ごとに
~/.local/share/${PROJECT_NAME} に保存されます。")

include(CPack)
