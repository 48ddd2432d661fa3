# wdv_add_test(<name> SOURCES <file> LIBS wdv_host)
