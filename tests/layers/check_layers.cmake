# Fails when a source file includes a header of a folder its layer must not
# see. Folders are layers; includes run only downwards:
#
#   base  ->  document  ->  channels | settings  ->  link | compare  ->  app | cli | radio
#
# Folders on one line beside each other ("|") never include each other.
#   cmake -DSOURCE_DIR=<repository> -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)
set(allowed_base     base)
set(allowed_document base document)
set(allowed_channels base document channels)
set(allowed_settings base document settings)
set(allowed_link     base document channels settings link)
set(allowed_compare  base document channels settings compare)
set(allowed_app      base document channels settings link compare app)
set(allowed_cli      base document channels settings link compare cli)
set(allowed_radio    base document link radio)
set(layers base document channels settings link compare app cli radio)

# Headers a layer must not include although their folder is below it: the
# virtual radio keeps its own frame code, so that it is no copy of the
# programmer's side of the line.
set(forbidden_radio link/frame_codec.h)

set(faults "")
foreach(layer IN LISTS layers)
    file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
        ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
    foreach(source IN LISTS sources)
        file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
            if(NOT header MATCHES "/")
                list(APPEND faults "${source}: \"${header}\" names no folder (includes start at the repository root)")
                continue()
            endif()
            string(REGEX REPLACE "/.*" "" folder "${header}")
            if(NOT folder IN_LIST layers)
                continue()
            endif()
            if(NOT folder IN_LIST allowed_${layer})
                list(APPEND faults "${source}: ${layer}/ must not include ${header}")
            elseif(header IN_LIST forbidden_${layer})
                list(APPEND faults "${source}: ${layer}/ must not include ${header}")
            endif()
        endforeach()
    endforeach()
endforeach()

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Includes against the layer order:\n  ${text}")
endif()
message(STATUS "layers: every include runs downwards")
