/* The baseline of the library load benchmark: a shared library with one function. */
int kelm_bench_empty(void) { return 0; }
