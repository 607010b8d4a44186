pytest_plugins = ["qcx.pytest_plugin"]
