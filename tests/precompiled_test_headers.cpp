// Compiled only to make the precompiled test headers that test sources start from.
