// The account server of the tests: parse-server on 127.0.0.1 over the throwaway PostgreSQL cluster that
// start.sh made. Settings come from the environment; the chosen port is printed once it listens.
'use strict';

const net = require('net');
const express = require('express');
const { ParseServer } = require('parse-server');

function required(name) {
  const value = process.env[name];
  if (!value) {
    console.error(`server.js: ${name} is not set`);
    process.exit(2);
  }
  return value;
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

async function main() {
  const port = await freePort();
  const serverURL = `http://127.0.0.1:${port}/parse`;
  const api = new ParseServer({
    appId: required('SONOPLATE_BACKEND_APP_ID'),
    masterKey: required('SONOPLATE_BACKEND_MASTER_KEY'),
    masterKeyIps: ['127.0.0.1', '::1'],
    databaseURI: required('SONOPLATE_BACKEND_DATABASE'),
    serverURL,
    allowClientClassCreation: false,
    verifyUserEmails: false,
    logsFolder: required('SONOPLATE_BACKEND_LOGS'),
    logLevel: 'error',
    silent: true,
  });
  await api.start();

  const app = express();
  app.use('/parse', api.app);
  const server = app.listen(port, '127.0.0.1', () => {
    console.log(`listening ${port}`);
  });
  server.on('error', (error) => {
    console.error(`server.js: ${error.message}`);
    process.exit(1);
  });

  // The database is thrown away with its cluster: nothing to wait for.
  const stop = () => process.exit(0);
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}

main().catch((error) => {
  console.error(`server.js: ${error && error.stack ? error.stack : error}`);
  process.exit(1);
});
