# wdv_add_test(<name> SOURCES <file> LIBS wdv_host)
wdv_add_test(tst_eventdeliverer SOURCES tst_eventdeliverer.cpp LIBS wdv_host)
wdv_add_test(tst_basewidget SOURCES tst_basewidget.cpp LIBS wdv_host)
