# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build tree at BUILD_DIR into the fresh folder DESTDIR, under the configured prefix.
file(REMOVE_RECURSE ${DESTDIR})
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${DESTDIR}
                        ${CMAKE_COMMAND} --install ${BUILD_DIR}
                COMMAND_ERROR_IS_FATAL ANY)
