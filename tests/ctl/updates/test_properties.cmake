# Some tests here run the substitute runtime on the fixed gateway port.
set(ZANTHE_TEST_PROPERTIES RESOURCE_LOCK port18789)
