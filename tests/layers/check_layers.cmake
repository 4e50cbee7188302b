# Fails when a source file includes a header of a folder its layer must not
# see, or sits in a build target its name does not tell. Folders are layers;
# includes run only downwards:
#
#   base  ->  document  ->  channels | settings  ->  image  ->  history  ->  link | compare
#         ->  ports  ->  station  ->  app | cli | radio | web
#
# link/ is the protocol and the transfers that run everywhere (the browser
# too); ports/ what only a PC with serial ports of its own has (Qt's port,
# the system's facts, the doctor); station/ the dealer's bench.
#
# Folders on one line beside each other ("|") never include each other. Both
# "folder/file.h" and <folder/file.h> count, and so does a path through ".."
# ("../link/exchange.h", "document/../app/main_window.h").
#   cmake -DSOURCE_DIR=<repository> -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)
set(allowed_base     base)
set(allowed_document base document)
set(allowed_channels base document channels)
set(allowed_settings base document settings)
set(allowed_image    base document channels settings image)
set(allowed_history  base document channels settings image history)
set(allowed_link     base document channels settings image history link)
set(allowed_compare  base document channels settings image history compare)
set(allowed_ports    base document channels settings image history link ports)
set(allowed_station  base document channels settings image history link ports station)
set(allowed_app      base document channels settings image history link compare ports station app)
set(allowed_cli      base document channels settings image history link compare ports station cli)
# The virtual radio keeps its own frame code and exchange, so that it is no
# copy of the programmer's side of the line: no header of link/ at all.
set(allowed_radio    base document settings image history radio)
# web/ runs in a browser: nothing of ports/ or station/, and besides Qt no
# system header of Linux.
set(allowed_web      base document channels settings image history link compare web)
set(layers base document channels settings image history link compare ports station app cli radio web)

# What a file's name tells about its build target (see CONTRIBUTING.md).
set(gui_suffixes _window _dialog _model _delegate _view _bar _ui)

set(faults "")

# --- includes ---------------------------------------------------------------------
foreach(layer IN LISTS layers)
    file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
        ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
    foreach(source IN LISTS sources)
        file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" header "${line}")
            string(REGEX MATCH "^[ \t]*#[ \t]*include[ \t]*\"" quoted "${line}")
            if(NOT header MATCHES "/")
                if(quoted)
                    list(APPEND faults "${source}: \"${header}\" names no folder (includes start at the repository root)")
                endif()
                continue()
            endif()
            # The header is judged where it resolves, ".." and "." taken out:
            # from the repository root, and for a quoted include also from the
            # including file's own folder, where the compiler looks first.
            cmake_path(SET rooted NORMALIZE "${header}")
            set(places "${rooted}")
            if(quoted)
                get_filename_component(own_folder ${source} DIRECTORY)
                cmake_path(SET beside NORMALIZE "${own_folder}/${header}")
                list(APPEND places "${beside}")
            endif()
            foreach(place IN LISTS places)
                if(place MATCHES "^\\.\\.(/|$)" OR NOT place MATCHES "/")
                    continue() # outside the repository, or in no folder
                endif()
                string(REGEX REPLACE "/.*" "" folder "${place}")
                if(NOT folder IN_LIST layers OR folder IN_LIST allowed_${layer})
                    continue()
                endif()
                set(shown "${header}")
                if(NOT place STREQUAL header)
                    string(APPEND shown " (${place})")
                endif()
                list(APPEND faults "${source}: ${layer}/ must not include ${shown}")
                break()
            endforeach()
        endforeach()
    endforeach()
endforeach()

# --- web/: nothing that only Linux has ------------------------------------------------
file(GLOB_RECURSE web_sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/web/*.h ${SOURCE_DIR}/web/*.cpp)
foreach(source IN LISTS web_sources)
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" header "${line}")
        if(header MATCHES "_qt\\.h$" OR
           header MATCHES "^(unistd|termios|poll|fcntl|dirent|pwd|grp)\\.h$" OR header MATCHES "^(sys|linux)/")
            list(APPEND faults "${source}: web/ must not include ${header} (it runs in a browser)")
        endif()
    endforeach()
endforeach()

# --- the file name tells the build target --------------------------------------------
function(expected_target name out)
    get_filename_component(stem ${name} NAME_WE)
    set(kind core)
    if(stem MATCHES "_qt$")
        set(kind qtio)
    endif()
    foreach(suffix IN LISTS gui_suffixes)
        if(stem MATCHES "${suffix}$")
            set(kind gui)
        endif()
    endforeach()
    set(${out} ${kind} PARENT_SCOPE)
endfunction()

foreach(layer IN LISTS layers)
    set(lists ${SOURCE_DIR}/${layer}/CMakeLists.txt)
    if(NOT EXISTS ${lists})
        continue()
    endif()
    file(READ ${lists} text)
    string(REGEX MATCHALL "target_sources\\([^)]*\\)" blocks "${text}")
    foreach(block IN LISTS blocks)
        string(REGEX MATCH "_(core|qtio|gui)[ \t\n]" target "${block}")
        string(STRIP "${target}" target)
        string(SUBSTRING "${target}" 1 -1 target)
        string(REGEX MATCHALL "[A-Za-z0-9_]+\\.cpp" files "${block}")
        foreach(file IN LISTS files)
            expected_target(${file} kind)
            if(NOT kind STREQUAL target)
                list(APPEND faults "${layer}/${file}: built into _${target}, but its name says _${kind}")
            endif()
        endforeach()
    endforeach()
    # Standard C++ files include no Qt header.
    file(GLOB cpp_files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${layer}/*.cpp ${SOURCE_DIR}/${layer}/*.h)
    foreach(source IN LISTS cpp_files)
        get_filename_component(name ${source} NAME)
        expected_target(${name} kind)
        if(kind STREQUAL "core" AND NOT name MATCHES "^main\\.cpp$" AND NOT layer MATCHES "^(cli|radio)$")
            file(STRINGS ${SOURCE_DIR}/${source} qt REGEX "^[ \t]*#[ \t]*include[ \t]*<Q")
            if(qt)
                list(APPEND faults "${source}: includes Qt, but its name says standard C++ (_core)")
            endif()
        endif()
    endforeach()
endforeach()

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Layers and targets:\n  ${text}")
endif()
message(STATUS "layers: every include runs downwards, every file sits in the target its name tells")
