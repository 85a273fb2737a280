// SPDX-License-Identifier: MIT
// Debian's nginx as an instance of its own: its own prefix, configuration,
// logs and a free loopback port, never the system's service. The http block
// is the stock /etc/nginx/nginx.conf's, with its stock mime.types, and the
// site's server block is web/hosting/nginx.conf itself, with its port and its
// folder put in.
import { spawn } from 'node:child_process';
import { chmodSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import net from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { ROOT } from './harness.mjs';

export const NGINX = process.env.KERVISTEST_NGINX ?? '/usr/sbin/nginx';
export const SERVER_BLOCK = path.join(ROOT, 'web/hosting/nginx.conf');

// The server block with `from` replaced by `to`, each exactly once.
function withLines(text, replacements) {
    for (const [from, to] of replacements) {
        const parts = text.split(from);
        if (parts.length !== 2)
            throw new Error(`"${from}" is ${parts.length - 1} times in ${SERVER_BLOCK}`);
        text = parts.join(to);
    }
    return text;
}

const freePort = () =>
    new Promise((resolve, reject) => {
        const probe = net.createServer();
        probe.once('error', reject);
        probe.listen(0, '127.0.0.1', () => {
            const { port } = probe.address();
            probe.close(() => resolve(port));
        });
    });

const reachable = (port) =>
    new Promise((resolve) => {
        const socket = net.connect(port, '127.0.0.1');
        socket.once('connect', () => {
            socket.destroy();
            resolve(true);
        });
        socket.once('error', () => resolve(false));
    });

// nginx serving `folder` (which its workers, another user when started by
// root, must be able to read); gives its address and a stop().
export async function startNginx(folder) {
    const prefix = mkdtempSync(path.join(tmpdir(), 'kervistest-nginx-'));
    chmodSync(prefix, 0o755);
    for (let attempt = 0; ; ++attempt) {
        const port = await freePort();
        const serverBlock = withLines(readFileSync(SERVER_BLOCK, 'utf8'), [
            ['    listen 80;\n', `    listen 127.0.0.1:${port};\n`],
            ['    root /var/www/kervistest;\n', `    root ${folder};\n`],
        ]);
        writeFileSync(path.join(prefix, 'kervistest.conf'), serverBlock);
        writeFileSync(
            path.join(prefix, 'nginx.conf'),
            `worker_processes 1;
pid ${prefix}/nginx.pid;
error_log ${prefix}/error.log;
events { worker_connections 64; }
http {
    # As Debian's stock nginx.conf sets them.
    sendfile on;
    tcp_nopush on;
    types_hash_max_size 2048;
    include /etc/nginx/mime.types;
    default_type application/octet-stream;
    gzip on;
    # This instance's own.
    access_log ${prefix}/access.log;
    client_body_temp_path ${prefix}/body;
    proxy_temp_path ${prefix}/proxy;
    fastcgi_temp_path ${prefix}/fastcgi;
    uwsgi_temp_path ${prefix}/uwsgi;
    scgi_temp_path ${prefix}/scgi;
    include ${prefix}/kervistest.conf;
}
`,
        );
        const nginx = spawn(
            NGINX,
            ['-p', prefix, '-c', path.join(prefix, 'nginx.conf'), '-e', path.join(prefix, 'error.log'), '-g', 'daemon off;'],
            { stdio: ['ignore', 'ignore', 'pipe'] },
        );
        let stderr = '';
        nginx.stderr.on('data', (chunk) => {
            stderr += chunk;
        });
        const exited = new Promise((resolve) => nginx.once('exit', resolve));
        let up = false;
        let gone = false;
        exited.then(() => {
            gone = true;
        });
        while (!up && !gone) {
            up = await reachable(port);
            if (!up)
                await new Promise((resolve) => setTimeout(resolve, 20));
        }
        if (up) {
            return {
                url: `http://127.0.0.1:${port}/`,
                errorLog: () => readFileSync(path.join(prefix, 'error.log'), 'utf8'),
                async stop() {
                    nginx.kill('SIGQUIT');
                    await exited;
                    rmSync(prefix, { recursive: true, force: true });
                },
            };
        }
        let log = stderr;
        try {
            log += readFileSync(path.join(prefix, 'error.log'), 'utf8');
        } catch {
            // It stopped before opening its log: what it said is all.
        }
        // Another program took the port meanwhile: another one.
        if (!/Address already in use/.test(log) || attempt >= 5) {
            rmSync(prefix, { recursive: true, force: true });
            throw new Error(`nginx did not start: ${log}`);
        }
    }
}
