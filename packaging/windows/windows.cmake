# The Windows program: one static .exe with its icon and version information, and Qt's German
# strings compiled in, since a Windows Qt brings no translations along.

# Draws the program icon into a Windows icon file, at the sizes Explorer, the start menu and
# the task bar ask for at 100, 125, 150 and 200 % scaling, and adds it with the version
# information and the application manifest to the program.
function(velmar_windows_program target)
    set(ico ${CMAKE_BINARY_DIR}/velmarrozedide.ico)
    set(svg ${PROJECT_SOURCE_DIR}/resources/icons/velmarrozedide.svg)
    add_custom_command(
        OUTPUT ${ico}
        COMMAND iconraster ${ico} ${PROJECT_SOURCE_DIR}/resources/icons 16,20,24,32,40,48,64,256 velmarrozedide
        DEPENDS iconraster ${svg}
        COMMENT "Drawing the Windows program icon"
        VERBATIM)
    set(VELMAR_ICO ${ico})
    set(VELMAR_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0")
    set(VELMAR_VERSION_DOTS "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
    set(VELMAR_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/velmarrozedide.manifest)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/velmarrozedide.manifest ${VELMAR_MANIFEST} @ONLY)
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/velmarrozedide.rc)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/velmarrozedide.rc.in ${rc} @ONLY)
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${ico};${VELMAR_MANIFEST}")
    target_sources(${target} PRIVATE ${rc})
    # A window program (no console), stripped in the release build.
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
    target_link_options(${target} PRIVATE $<$<CONFIG:Release>:-s>)
endfunction()

# Qt's own German strings (standard buttons, context menus) as resources of the given library:
# the program loads them from ":/translations" before looking in Qt's translations folder.
function(velmar_windows_translations target)
    find_file(VELMAR_QTBASE_DE qtbase_de.qm PATHS /usr/share/qt6/translations NO_DEFAULT_PATH
              NO_CMAKE_FIND_ROOT_PATH)
    if(NOT VELMAR_QTBASE_DE)
        message(FATAL_ERROR "qtbase_de.qm not found: install qt6-translations-l10n")
    endif()
    get_filename_component(folder ${VELMAR_QTBASE_DE} DIRECTORY)
    qt_add_resources(${target} qt_translations PREFIX /translations BASE ${folder} FILES ${VELMAR_QTBASE_DE})
endfunction()
