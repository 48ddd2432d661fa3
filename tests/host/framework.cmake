# SPDX-License-Identifier: MIT
# wdv_add_test(<name> SOURCES <file> LIBS wdv_host)
wdv_add_test(tst_eventdeliverer SOURCES tst_eventdeliverer.cpp LIBS wdv_host)
wdv_add_test(tst_basewidget SOURCES tst_basewidget.cpp LIBS wdv_host)
wdv_add_test(tst_widgetlist SOURCES tst_widgetlist.cpp LIBS wdv_host)
wdv_add_test(tst_formatnumber SOURCES tst_formatnumber.cpp LIBS wdv_host)
wdv_add_test(tst_uiresource SOURCES tst_uiresource.cpp LIBS wdv_host)
wdv_add_test(tst_buttongroups SOURCES tst_buttongroups.cpp LIBS wdv_host)
