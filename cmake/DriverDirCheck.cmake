# cmake -DDRIVER_DIR=DIR -DLIBRARIES=NAMES -DINSTALLED=NAMES -P DriverDirCheck.cmake: fails when
# DIR holds a library (NAME.so) that is neither one of LIBRARIES, the driver's own, nor one of
# INSTALLED, which the demo install copies there.
cmake_minimum_required(VERSION 3.25)
file(GLOB found RELATIVE ${DRIVER_DIR} ${DRIVER_DIR}/*.so)
set(strangers)
foreach(file ${found})
  string(REGEX REPLACE "\\.so$" "" name "${file}")
  if(NOT name IN_LIST LIBRARIES AND NOT name IN_LIST INSTALLED)
    list(APPEND strangers ${file})
  endif()
endforeach()
if(strangers)
  string(REPLACE ";" ", " strangers "${strangers}")
  message(FATAL_ERROR "${DRIVER_DIR} holds ${strangers}, not a library of the driver: test modules "
                      "are built into a folder of their own and copied into a test's own driver directory")
endif()
