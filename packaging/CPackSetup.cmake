# A Debian package of what `cmake --install` installs; its dependencies come from
# dpkg-shlibdeps (libqt6gui6 also brings the platform plugins).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorkan-configurator)
set(CPACK_PACKAGE_VERSION ${ZORKAN_PRODUCT_VERSION})
set(CPACK_PACKAGE_VENDOR "Зоркан Системы Безопасности")
# Debian wants a synopsis and description lines under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "program fire and security alarm control panels")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Reads, edits and writes the configuration of the Zorkan panels (Ласта,\n"
    "Орвел, Мелорн, Тимбра, Тимбра (версия 2), Сорма) over a serial programming\n"
    "adapter; keeps configurations and key lists in files. Includes the\n"
    "command-line companion zorkan-cli and the panel simulator zorkan-panel-sim.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Stripped executables: the debug symbols stay in the build tree.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Зоркан Системы Безопасности <service@zorkan.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# The site register's drivers are plugins, which no library links: SQLite is the
# default, PostgreSQL a team's choice.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libqt6sql6-psql")
include(CPack)
