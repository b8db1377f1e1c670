# `cmake --install`: an installed copy keeps its read-only data in share/slidecaster and its modules in
# lib/slidecaster beside bin; the program finds both relative to its executable and writes its state in
# the user's folders (src/platform/ProgramFolders). `make package` wraps the same tree in a Debian package.
set(SLIDECASTER_ID org.slidecaster.Slidecaster)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)

foreach(program slidecaster slidecaster-cli)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION bin)
  endif()
endforeach()
foreach(module FenwixEncoder xToMp2)
  if(TARGET ${module})
    install(TARGETS ${module} LIBRARY DESTINATION lib/slidecaster)
  endif()
endforeach()

# The program folder's data; what runs write there (log, preferences, Project_N, in.yuv) stays behind.
foreach(folder manual menu_pic profile EffectCover res decorate_pics)
  install(DIRECTORY ${SLIDECASTER_PROGRAM_DIR}/${folder} DESTINATION share/slidecaster OPTIONAL
    PATTERN "in.yuv" EXCLUDE PATTERN ".samples" EXCLUDE)
endforeach()
foreach(file Tips.txt skin.qss)
  install(FILES ${SLIDECASTER_PROGRAM_DIR}/${file} DESTINATION share/slidecaster OPTIONAL)
endforeach()

install(FILES ${packaging}/${SLIDECASTER_ID}.desktop DESTINATION share/applications)
install(FILES ${packaging}/${SLIDECASTER_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${packaging}/slidecaster-mime.xml DESTINATION share/mime/packages RENAME slidecaster.xml)
install(FILES ${packaging}/${SLIDECASTER_ID}.svg DESTINATION share/icons/hicolor/scalable/apps)

# The bitmap icons are rendered from the SVG, so there is one drawing.
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  set(icon_outputs)
  foreach(size 16 32 48 64 128 256)
    set(out ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/${SLIDECASTER_ID}.png)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${out} ${packaging}/${SLIDECASTER_ID}.svg
      DEPENDS ${packaging}/${SLIDECASTER_ID}.svg
      COMMENT "Icon ${size}x${size}" VERBATIM)
    list(APPEND icon_outputs ${out})
    install(FILES ${out} DESTINATION share/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(icons ALL DEPENDS ${icon_outputs})
else()
  message(WARNING "rsvg-convert not found: the installed copy gets only the scalable icon")
endif()

if(TARGET slidecaster-cli)
  set(man_page ${CMAKE_BINARY_DIR}/man/slidecaster-cli.1)
  add_custom_command(OUTPUT ${man_page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:slidecaster-cli> -DOUT=${man_page}
            -DVERSION=${PROJECT_VERSION} -P ${packaging}/ManPage.cmake
    DEPENDS slidecaster-cli ${packaging}/ManPage.cmake
    COMMENT "Man page slidecaster-cli.1" VERBATIM)
  add_custom_target(man_page ALL DEPENDS ${man_page})
  install(FILES ${man_page} DESTINATION share/man/man1)
endif()

# make package: a Debian package of the installed tree under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME slidecaster)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Slidecaster developers <slidecaster@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turns photographs and music into slideshow videos")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so shlibdeps cannot see them: the fonts the titles and the GUI draw with, Qt's
# image format plugins. The desktop database tools are recommended.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "fonts-liberation2, fonts-urw-base35, fontconfig, qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, hicolor-icon-theme")
include(CPack)
