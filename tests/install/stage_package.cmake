# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian package from the CPack configuration CONFIG into the fresh folder OUT.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CPACK} -G DEB --config ${CONFIG} -B ${OUT}
                COMMAND_ERROR_IS_FATAL ANY)
