# The Debian packages (cmake --build build --target package, or scripts/package.sh): CPack's DEB
# generator over every install() rule of the project, plus what a packaged tool brings along:
# manual pages and bash completions written at build time from the programs' option tables,
# the udev rule of the USB bridge, a systemd unit per device and the user it runs as. Two
# packages: qcx-service (the component "service": the programs, headless, without the window
# toolkit) and qcx-service-window (the component "window": the window module, its menu entry
# and icon), which depends on the first.

set(QCX_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

# The manual pages and completions, from the same tables that print --help.
file(GLOB QCX_DOCGEN_SOURCES CONFIGURE_DEPENDS ${QCX_PACKAGING_DIR}/docgen/*.cpp)
add_executable(qcx-docgen ${QCX_DOCGEN_SOURCES})
target_link_libraries(qcx-docgen PRIVATE qcx_app qcx_simulator)

set(QCX_DOCS_DIR ${CMAKE_BINARY_DIR}/docs)
set(QCX_PROGRAMS qcx-service qcx-remote qcx-sim)
set(QCX_DOCS_OUTPUTS)
foreach(program ${QCX_PROGRAMS})
    list(APPEND QCX_DOCS_OUTPUTS ${QCX_DOCS_DIR}/man1/${program}.1.gz
         ${QCX_DOCS_DIR}/completions/${program})
endforeach()
list(TRANSFORM QCX_PROGRAMS PREPEND ${QCX_DOCS_DIR}/man1/ OUTPUT_VARIABLE QCX_MAN_SOURCES)
list(TRANSFORM QCX_MAN_SOURCES APPEND .1)
add_custom_command(
    OUTPUT ${QCX_DOCS_OUTPUTS} ${QCX_DOCS_DIR}/changelog.gz
    COMMAND qcx-docgen ${QCX_DOCS_DIR} ${PROJECT_VERSION}
    COMMAND gzip -9nkf ${QCX_MAN_SOURCES}
    COMMAND gzip -9nc ${QCX_PACKAGING_DIR}/debian/changelog > ${QCX_DOCS_DIR}/changelog.gz
    DEPENDS qcx-docgen ${QCX_PACKAGING_DIR}/debian/changelog
    COMMENT "Writing the manual pages and the bash completions"
    VERBATIM)
add_custom_target(qcx_docs ALL DEPENDS ${QCX_DOCS_OUTPUTS} ${QCX_DOCS_DIR}/changelog.gz)

# Paths below the prefix (/usr in the package), so that an install into /usr/local also lands
# where systemd and sysusers look.
install(FILES ${QCX_DOCS_DIR}/man1/qcx-service.1.gz ${QCX_DOCS_DIR}/man1/qcx-remote.1.gz
              ${QCX_DOCS_DIR}/man1/qcx-sim.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${QCX_DOCS_DIR}/completions/qcx-service ${QCX_DOCS_DIR}/completions/qcx-remote
              ${QCX_DOCS_DIR}/completions/qcx-sim
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${PROJECT_SOURCE_DIR}/scripts/udev/70-qcx-usb-bridge.rules
        DESTINATION lib/udev/rules.d)
install(FILES ${QCX_PACKAGING_DIR}/systemd/qcx-service.sysusers
        DESTINATION lib/sysusers.d RENAME qcx-service.conf)
# The unit names the program by its installed path, known only when installing.
install(CODE "
    set(QCX_UNIT_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    configure_file(\"${QCX_PACKAGING_DIR}/systemd/qcx-service@.service.in\"
                   \"${CMAKE_BINARY_DIR}/packaging/qcx-service@.service\" @ONLY)")
install(FILES ${CMAKE_BINARY_DIR}/packaging/qcx-service@.service DESTINATION lib/systemd/system)
install(FILES ${QCX_PACKAGING_DIR}/debian/copyright ${QCX_DOCS_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/qcx-service)
if(QCX_BUILD_WINDOW)
    install(FILES ${QCX_PACKAGING_DIR}/debian/copyright ${QCX_DOCS_DIR}/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/qcx-service-window COMPONENT window)
    install(FILES ${QCX_PACKAGING_DIR}/debian/qcx-service-window.lintian-overrides
            DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME qcx-service-window
            COMPONENT window)
endif()
install(FILES ${QCX_PACKAGING_DIR}/instance.conf
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/qcx-service/examples)
# The test stations' Python client, where Debian's python3 finds it (`import qcx`).
install(FILES ${PROJECT_SOURCE_DIR}/python/qcx/__init__.py
        ${PROJECT_SOURCE_DIR}/python/qcx/pytest_plugin.py
        DESTINATION lib/python3/dist-packages/qcx)

set(QCX_PACKAGE_MAINTAINER "QCX-720x service software developers <qcx-service@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qcx-service)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QCX_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "service program for QCX-720x laser diode drivers")
# The extended description as the control file shows it: lines of at most 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Connects to one QCX-720x laser diode driver over a USB serial bridge or"
    "Ethernet, shows its live measurements, reads and changes its configuration"
    "parameters, copies configurations through INI files and updates its firmware,"
    "in a window or headless. A TCP text interface lets test-station scripts drive"
    "it with qcx-remote; qcx-sim is a simulated device."
    "."
    "A systemd unit runs one headless instance per device (qcx-service@INSTANCE).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The test stations' Python client runs on Debian's python3; the libraries' dependencies are
# added to this one.
set(CPACK_DEBIAN_SERVICE_PACKAGE_DEPENDS "python3")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL service)
set(CPACK_DEBIAN_SERVICE_PACKAGE_NAME qcx-service)
set(CPACK_DEBIAN_SERVICE_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_SERVICE_PACKAGE_CONTROL_EXTRA ${QCX_PACKAGING_DIR}/debian/postinst
    ${QCX_PACKAGING_DIR}/debian/postrm)
set(CPACK_COMPONENT_SERVICE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
if(QCX_BUILD_WINDOW)
    list(APPEND CPACK_COMPONENTS_ALL window)
    set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME qcx-service-window)
    set(CPACK_DEBIAN_WINDOW_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_WINDOW_PACKAGE_SECTION electronics)
    # The window runs in the program of the first package, of exactly this version.
    set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "qcx-service (= ${PROJECT_VERSION})")
    # CPack puts the summary above it as the synopsis.
    string(JOIN "\n" QCX_WINDOW_DESCRIPTION
        "The window of qcx-service (Qt 6 Widgets), with its menu entry and icon:"
        "qcx-service opens it when a display is available. Headless test stations"
        "need only the package qcx-service, which does not depend on the window toolkit.")
    set(CPACK_DEBIAN_WINDOW_DESCRIPTION "${QCX_WINDOW_DESCRIPTION}")
endif()
include(CPack)
