# qcx_batched_sources(TARGET BASE SOURCE...): adds the sources to the target compiled eight to
# a unit, so that the headers they share are parsed once for all eight. A unit is a file in the
# build folder that names its sources relative to BASE, an include folder of the target: the
# same sources in a checkout elsewhere make the same units, which a compiler cache that sets the
# checkout's folder aside (CCACHE_BASEDIR) serves again. A source whose
# SKIP_UNITY_BUILD_INCLUSION is set stays a unit of its own.
function(qcx_batched_sources target base)
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/batches/${target})
    set(units)
    set(batch)
    set(batch_sources 0)
    set(batches 0)
    foreach(source ${ARGN} "")
        if(source)
            get_source_file_property(alone ${source} SKIP_UNITY_BUILD_INCLUSION)
            if(alone)
                list(APPEND units ${source})
                continue()
            endif()
            file(RELATIVE_PATH relative ${base} ${source})
            string(APPEND batch "#include \"${relative}\"\n")
            math(EXPR batch_sources "${batch_sources} + 1")
        endif()
        # A full batch, or the last one.
        if(batch_sources EQUAL 8 OR (NOT source AND batch_sources GREATER 0))
            set(unit ${folder}/batch_${batches}.cpp)
            # Written only when it changes, so that a new configure rebuilds nothing.
            file(CONFIGURE OUTPUT ${unit} CONTENT "${batch}" @ONLY)
            list(APPEND units ${unit})
            set(batch)
            set(batch_sources 0)
            math(EXPR batches "${batches} + 1")
        endif()
    endforeach()
    target_sources(${target} PRIVATE ${units})
endfunction()
