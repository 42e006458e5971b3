// Compiles the tests' precompiled headers once.
