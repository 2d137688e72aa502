# A Debian package of what `cmake --install` puts in place:
# `cpack -G DEB` in the build directory makes binomial_<version>_<arch>.deb.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME binomial)
set(CPACK_PACKAGE_CONTACT "Seed e4867d3f maintainers <maintainers@users.noreply.c-seed-e4867d3f.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "binomial distribution demonstrated by coin tosses")
# Debian wants the long description in lines under 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "A one-window Qt program (二項式分配) that shows the
binomial distribution by simulation: choose how many coins are tossed
together, toss them once or many times in a row, list how many tosses gave
each number of heads, and plot those counts as a histogram.")
# Installed programs need not carry their symbols.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
# dpkg-shlibdeps finds the libraries the program links (Qt, libstdc++, ...);
# the fonts of the Chinese captions and of a saved PDF's Chinese, and Qt's
# Chinese texts, are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, fonts-droid-fallback, qt6-translations-l10n")

include(CPack)
