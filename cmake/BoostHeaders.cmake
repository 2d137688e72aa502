# Boost::headers for Boost.Math. A cross build takes this machine's headers,
# which are the same for every processor, from a directory of their own: the
# whole of /usr/include would put this machine's C library before the target's.
if(TARGET Boost::headers)
    return()
endif()
if(CMAKE_CROSSCOMPILING)
    set(boost_headers ${CMAKE_BINARY_DIR}/boost-headers)
    file(MAKE_DIRECTORY ${boost_headers})
    file(CREATE_LINK /usr/include/boost ${boost_headers}/boost SYMBOLIC)
    add_library(Boost::headers INTERFACE IMPORTED GLOBAL)
    set_target_properties(Boost::headers PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${boost_headers})
else()
    find_package(Boost 1.74 REQUIRED)
endif()
