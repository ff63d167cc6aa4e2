# The settings file is read with toml++. Debian builds it as a shared library:
# its package config adds the TOML_HEADER_ONLY=0 and TOML_SHARED_LIB=1 flags the
# headers must see, and the installed game depends on libtomlplusplus3.
find_package(tomlplusplus 3.3 REQUIRED CONFIG)
target_link_libraries(cb_app PRIVATE tomlplusplus::tomlplusplus)
