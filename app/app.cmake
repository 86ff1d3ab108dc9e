# The application shell: the viewer and the booster form a small library so
# the tests exercise the same code as the program.
include(GNUInstallDirs)

add_library(pb_app_viewer STATIC
    qmlapplicationviewer.cpp qmlapplicationviewer.h
    mdeclarativecache.cpp mdeclarativecache.h
    quitonsignal.cpp quitonsignal.h)
target_include_directories(pb_app_viewer PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(pb_app_viewer PUBLIC Qt6::Gui Qt6::Qml Qt6::Quick)

include(CheckPIESupported)
check_pie_supported()
add_executable(plumblossom main.cpp)
target_link_libraries(plumblossom PRIVATE pb_app_viewer pb_engine pb_models pb_settings
    pb_speech pb_strokes pb_handwriting pb_study pb_reader_app pb_picturereading Qt6::Gui Qt6::Qml Qt6::Quick)
target_compile_definitions(plumblossom PRIVATE PLUMBLOSSOM_VERSION="${PROJECT_VERSION}")
# Position-independent, with main in the dynamic symbol table, so a
# launcher can load the program as a library.
set_target_properties(plumblossom PROPERTIES POSITION_INDEPENDENT_CODE ON ENABLE_EXPORTS ON)
# One build gives a runnable tree: bin/, qml/plumblossom/, dictdb/words.db.
add_dependencies(plumblossom scene words_db)

install(TARGETS plumblossom RUNTIME DESTINATION ${PLUMBLOSSOM_INSTALL_PREFIX}/bin)
install(FILES ${PROJECT_SOURCE_DIR}/data/plumblossom.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/plumblossom.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
