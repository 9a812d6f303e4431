# Settings shared by every target: language standard, warnings, Qt hygiene, compiler cache.

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

option(VEROQ_WERROR "Treat compiler warnings as errors" OFF)
option(VEROQ_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

add_library(veroq_options INTERFACE)
target_compile_features(veroq_options INTERFACE cxx_std_20)
target_compile_options(veroq_options INTERFACE -Wall -Wextra $<$<BOOL:${VEROQ_WERROR}>:-Werror>)
if(VEROQ_SANITIZE)
  # Any finding stops the process, so a test that meets one fails.
  set(veroq_sanitize -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(veroq_options INTERFACE ${veroq_sanitize})
  target_link_options(veroq_options INTERFACE ${veroq_sanitize})
endif()
target_compile_definitions(veroq_options INTERFACE
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING
  QT_USE_QSTRINGBUILDER)
target_include_directories(veroq_options INTERFACE "${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}")

# Precompiled Qt headers for a library target.
function(veroq_precompile_qt target)
  target_precompile_headers(${target} PRIVATE <QtCore/QString> <QtCore/QStringList> <QtCore/QList>
    <QtCore/QDate> <QtCore/QDir> <QtCore/QFile>)
endfunction()
