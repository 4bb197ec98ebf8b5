// Only the carrier of the tests' precompiled Qt headers.
