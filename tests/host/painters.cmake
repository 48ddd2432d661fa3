# SPDX-License-Identifier: MIT
# wdv_add_test(<name> SOURCES <file> LIBS wdv_host)
wdv_add_test(tst_drawstyle SOURCES tst_drawstyle.cpp LIBS wdv_host)
