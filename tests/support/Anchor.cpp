// Defines one global integer with external linkage, initialised to zero.
int slidecaster_test_support_anchor = 0;
