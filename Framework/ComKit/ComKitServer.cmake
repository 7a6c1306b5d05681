# Building in-process COM servers: ostr_com_server(target) and ostr_add_typelib(target idl_file).

# ostr_com_server(target)
#
# Makes the SHARED library target a COM server DLL: no "lib" prefix, and on x86 its
# __stdcall exports (listed undecorated in its .def file) exported undecorated, as regsvr32
# and COM look them up.
function(ostr_com_server target)
    set_target_properties(${target} PROPERTIES PREFIX "")
    target_link_libraries(${target} PRIVATE ComKit)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        # The .def names resolve to the decorated symbols (DllCanUnloadNow -> DllCanUnloadNow@0)
        # by design: --enable-stdcall-fixup says so, without a warning for each.
        target_link_options(${target} PRIVATE -Wl,--kill-at -Wl,--enable-stdcall-fixup)
    endif()
endfunction()

# ostr_add_typelib(target idl_file)
#
# Compiles idl_file (a path relative to the current source folder, or absolute) with widl
# for the target's architecture into
#   <name>_h.h   the interfaces' C/C++ declarations
#   <name>_i.c   the definitions of their IIDs, CLSIDs and LIBID
#   <name>.tlb   the type library
# (<name> is the file's name without .idl) and embeds the type library into target as
# resource TYPELIB 1. The header and the GUIDs also make a static library <target>Ids,
# which target links and which programs using the server link too.
#
# widl reads the system's interface descriptions (oaidl.idl, ocidl.idl, ...) from Wine's
# development files and resolves importlib("stdole2.tlb") from Wine's own copy.

find_program(OSTR_WIDL NAMES ${OSTR_TRIPLET}-widl widl)
find_path(OSTR_WIDL_IDL_DIR oaidl.idl
    PATHS /usr/include/wine/wine/windows /usr/include/wine/windows
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_path(OSTR_WIDL_TLB_DIR stdole2.tlb
    PATHS /usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/i386-linux-gnu/wine/i386-windows
          /usr/lib/wine/x86_64-windows /usr/lib/wine/i386-windows
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT OSTR_WIDL OR NOT OSTR_WIDL_IDL_DIR OR NOT OSTR_WIDL_TLB_DIR)
    message(FATAL_ERROR "Type libraries need widl (package mingw-w64-tools), the Windows IDL files "
        "(package libwine-dev) and Wine's stdole2.tlb (package wine64): run scripts/setup.sh. "
        "Found: widl='${OSTR_WIDL}' idl='${OSTR_WIDL_IDL_DIR}' stdole2='${OSTR_WIDL_TLB_DIR}'")
endif()

function(ostr_add_typelib target idl_file)
    get_filename_component(idl "${idl_file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_filename_component(name "${idl}" NAME_WE)
    set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_idl")
    file(MAKE_DIRECTORY "${out}")

    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        set(arch -m64)
    else()
        set(arch -m32)
    endif()
    set(widl "${OSTR_WIDL}" ${arch} -I "${OSTR_WIDL_IDL_DIR}" -I "${CMAKE_CURRENT_SOURCE_DIR}"
        -L "${OSTR_WIDL_TLB_DIR}")

    add_custom_command(
        OUTPUT "${out}/${name}_h.h" "${out}/${name}_i.c" "${out}/${name}.tlb"
        COMMAND ${widl} -h -o "${out}/${name}_h.h" "${idl}"
        COMMAND ${widl} -u -o "${out}/${name}_i.c" "${idl}"
        COMMAND ${widl} -t -o "${out}/${name}.tlb" "${idl}"
        DEPENDS "${idl}"
        COMMENT "widl ${arch} ${name}.idl"
        VERBATIM)

    # The GUIDs and the header, for the server and its clients.
    add_library(${target}Ids STATIC "${out}/${name}_i.c" "${out}/${name}_h.h")
    target_include_directories(${target}Ids PUBLIC "${out}")

    # The type library as resource TYPELIB 1 of the server.
    set(rc "${out}/${name}_tlb.rc")
    file(CONFIGURE OUTPUT "${rc}" CONTENT "1 TYPELIB \"${out}/${name}.tlb\"\n" @ONLY)
    set_source_files_properties("${rc}" PROPERTIES OBJECT_DEPENDS "${out}/${name}.tlb")
    target_sources(${target} PRIVATE "${rc}")
    target_link_libraries(${target} PRIVATE ${target}Ids)
endfunction()
