# SPDX-License-Identifier: MIT
wdv_add_test(tst_indexbasedatareq SOURCES tst_indexbasedatareq.cpp LIBS wdv_host)
wdv_add_test(tst_idgenerator SOURCES tst_idgenerator.cpp LIBS wdv_host)
wdv_add_test(tst_rpcengine SOURCES tst_rpcengine.cpp LIBS wdv_host)
wdv_add_test(tst_stocktypecenter SOURCES tst_stocktypecenter.cpp LIBS wdv_host)
wdv_add_test(tst_hostlog SOURCES tst_hostlog.cpp LIBS widedataview_internal)
wdv_add_test(tst_singletons SOURCES tst_singletons.cpp LIBS wdv_host)
wdv_add_test(tst_testfakes SOURCES tst_testfakes.cpp LIBS wdv_host)
wdv_add_test(tst_tradingcalendar SOURCES tst_tradingcalendar.cpp LIBS wdv_host)
