# SPDX-License-Identifier: MIT
"""What the tests, the benchmark and the scripts' headless runs share: the private
desktop, the Wine desktop, the program on them, bounded waits, ending process
trees, the named timeouts, the program's own tables and a private network.

Put tests/support on PYTHONPATH (ctest and the scripts do) and import:
    from csrc_testing import timeouts
    from csrc_testing.desktop import Desktop
"""
