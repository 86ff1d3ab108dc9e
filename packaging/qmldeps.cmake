# The scene's QML imports and the Debian packages that provide them, for the
# package's Depends. Shared libraries are found by dpkg-shlibdeps; QML modules
# are loaded at run time, so only the scene's `import` lines tell which are
# needed.
#
# Adding an import to a scene file? Add it here as MODULE=PACKAGE[ PACKAGE...]
# (the package that owns <qt6>/qml/<Module/Path>/qmldir: `dpkg -S` tells).
# The test pkg_qml_imports fails while an import has no entry, or when the
# modules an import pulls in through its qmldir are not all covered.
set(PB_QML_IMPORT_PACKAGES
    "QtQml=qml6-module-qtqml qml6-module-qtqml-workerscript"
    "QtQml.Models=qml6-module-qtqml"
    "QtQml.WorkerScript=qml6-module-qtqml-workerscript"
    "QtQuick=qml6-module-qtquick qml6-module-qtqml qml6-module-qtqml-workerscript"
    "QtQuick.Window=qml6-module-qtquick-window"
    "QtQuick.Layouts=qml6-module-qtquick-layouts"
    "QtQuick.Shapes=qml6-module-qtquick-shapes"
    "QtQuick.Templates=qml6-module-qtquick-templates"
    "QtQuick.Controls=qml6-module-qtquick-controls qml6-module-qtquick-templates"
    "QtQuick.Controls.Basic=qml6-module-qtquick-controls qml6-module-qtquick-templates"
    "QtQuick.Controls.Material=qml6-module-qtquick-controls qml6-module-qtquick-templates"
    "QtQuick.Dialogs=qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel"
    "QtMultimedia=qml6-module-qtmultimedia"
    "Qt.labs.settings=qml6-module-qt-labs-settings"
    "Qt5Compat.GraphicalEffects=qml6-module-qt5compat-graphicaleffects")

# The module names that the last group of `pattern` picks out of the lines of
# `file` it matches.
function(pb_modules_named_in file pattern out_var)
    file(STRINGS ${file} lines REGEX "${pattern}")
    set(modules)
    foreach(line ${lines})
        string(REGEX MATCH "${pattern}" matched "${line}")
        list(APPEND modules ${CMAKE_MATCH_${CMAKE_MATCH_COUNT}})
    endforeach()
    set(${out_var} ${modules} PARENT_SCOPE)
endfunction()

# Module names imported by the .qml and .js files under qml_dir, sorted, each
# once. Quoted imports (files and directories of the scene) are the scene's own.
function(pb_scene_qml_imports qml_dir out_var)
    file(GLOB_RECURSE files ${qml_dir}/*.qml ${qml_dir}/*.js)
    set(modules)
    foreach(f ${files})
        pb_modules_named_in(${f} "^[ \t]*\\.?import[ \t]+([A-Za-z_][A-Za-z0-9_.]*)" named)
        list(APPEND modules ${named})
    endforeach()
    list(REMOVE_DUPLICATES modules)
    # Modules the program registers from C++ (PlumBlossom.Reader) ship with it.
    list(FILTER modules EXCLUDE REGEX "^PlumBlossom(\\.|$)")
    list(SORT modules)
    set(${out_var} ${modules} PARENT_SCOPE)
endfunction()

# Packages of one module, or "" when the table has no entry for it.
function(pb_qml_module_packages module out_var)
    set(packages "")
    foreach(entry ${PB_QML_IMPORT_PACKAGES})
        string(FIND "${entry}" "=" eq)
        string(SUBSTRING "${entry}" 0 ${eq} name)
        if(name STREQUAL module)
            math(EXPR start "${eq} + 1")
            string(SUBSTRING "${entry}" ${start} -1 packages)
            separate_arguments(packages UNIX_COMMAND "${packages}")
            break()
        endif()
    endforeach()
    set(${out_var} "${packages}" PARENT_SCOPE)
endfunction()

# The packages the scene's imports need (sorted, each once) and the imports
# the table does not know.
function(pb_scene_qml_packages qml_dir out_packages out_unmapped)
    pb_scene_qml_imports(${qml_dir} modules)
    set(packages)
    set(unmapped)
    foreach(module ${modules})
        pb_qml_module_packages(${module} p)
        if(p)
            list(APPEND packages ${p})
        else()
            list(APPEND unmapped ${module})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES packages)
    list(SORT packages)
    set(${out_packages} ${packages} PARENT_SCOPE)
    set(${out_unmapped} ${unmapped} PARENT_SCOPE)
endfunction()
