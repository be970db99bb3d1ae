"""The one exception of the end-to-end tests: a check failed, its message says what was seen."""


class Failure(Exception):
    pass
