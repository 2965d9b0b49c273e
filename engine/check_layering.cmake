# Run as a test (cmake -DENGINE_DIR=... -P check_layering.cmake): the renderer and the window loop
# know no ad platform. The ads reach them only through the renderer's overlay layers and the loop's
# pointer filters (engine/ads_view joins the two), so nothing in engine/render or engine/window may
# include a header of engine/ads or engine/ads_view.
set(found "")
foreach(module render window)
  file(GLOB_RECURSE files ${ENGINE_DIR}/${module}/*.h ${ENGINE_DIR}/${module}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]engine/ads")
    foreach(line ${lines})
      string(APPEND found "  ${file}: ${line}\n")
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "engine/render and engine/window must not include the ad platform:\n${found}")
endif()
message(STATUS "engine/render and engine/window include no ad platform")
