# cmake -DSCENE_DIR=qml/plumblossom -DQT_QML_DIR=<qt6>/qml -P check-qml-imports.cmake
#
# Fails when a scene import has no Debian package in qmldeps.cmake, or when a
# module the scene loads (its imports and what their qmldir files import or
# depend on) belongs to an installed package that the mapped packages leave out.
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/qmldeps.cmake)

pb_scene_qml_packages(${SCENE_DIR} packages unmapped)
if(unmapped)
    list(JOIN unmapped ", " names)
    message(FATAL_ERROR "QML imports without a Debian package: ${names}.\n"
        "Add MODULE=PACKAGE lines for them to packaging/qmldeps.cmake "
        "(`dpkg -S ${QT_QML_DIR}/<Module/Path>/qmldir` names the package).")
endif()
message(STATUS "Scene QML packages: ${packages}")

find_program(DPKG_QUERY dpkg-query)
if(NOT DPKG_QUERY)
    message(STATUS "No dpkg-query: the owners of the modules are not checked")
    return()
endif()

# Breadth-first over the modules the scene loads, following what each
# module's qmldir imports or depends on (optional imports are optional).
pb_scene_qml_imports(${SCENE_DIR} queue)
set(seen)
set(qmldirs)
while(queue)
    list(POP_FRONT queue module)
    if(module IN_LIST seen)
        continue()
    endif()
    list(APPEND seen ${module})
    string(REPLACE "." "/" path "${module}")
    set(qmldir ${QT_QML_DIR}/${path}/qmldir)
    if(NOT EXISTS ${qmldir})
        # Built into a Qt library (QtQml.Models) or not installed here.
        continue()
    endif()
    list(APPEND qmldirs ${qmldir})
    set(module_of_${qmldir} ${module})
    pb_modules_named_in(${qmldir} "^(import|depends)[ \t]+([A-Za-z0-9_.]+)" needs)
    list(APPEND queue ${needs})
endwhile()

# One query for all: "package: path" per line.
execute_process(COMMAND ${DPKG_QUERY} -S ${qmldirs} OUTPUT_VARIABLE owners ERROR_QUIET)
string(REPLACE "\n" ";" owners "${owners}")
set(missing)
foreach(line ${owners})
    if(line MATCHES "^([^:,]+)[^ ]*: (.*)$")
        set(owner ${CMAKE_MATCH_1})
        set(qmldir ${CMAKE_MATCH_2})
        if(NOT owner IN_LIST packages)
            list(APPEND missing "${owner} (for ${module_of_${qmldir}})")
        endif()
    endif()
endforeach()

if(missing)
    list(REMOVE_DUPLICATES missing)
    list(JOIN missing "\n  " names)
    message(FATAL_ERROR "The scene loads modules of packages that Depends would leave out:\n  ${names}\n"
        "Add them to the entries of packaging/qmldeps.cmake for the imports that pull them in.")
endif()
message(STATUS "Checked ${QT_QML_DIR}: every module the scene loads is covered")
